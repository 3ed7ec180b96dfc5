#pragma once

// Number formatting for the HUD and shop labels.

#include <string>

namespace engine {

/// n in decimal with a comma every three digits: 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatThousands(long long n);

}  // namespace engine

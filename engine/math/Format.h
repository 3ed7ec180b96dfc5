#pragma once

// Number formatting for the HUD and shop labels.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// n in decimal with a comma every three digits: 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatThousands(long long n);

/// `value` for a message: whole when it is at most `max` bytes, else its first `max` bytes
/// (never half a UTF-8 letter) and "... (N bytes)", so a huge token makes a short line.
std::string Excerpt(std::string_view value, size_t max = 40);

}  // namespace engine

#include "engine/math/Format.h"

#include <algorithm>

namespace engine {

std::string FormatThousands(long long n) {
  // Work on the magnitude as unsigned: -LLONG_MIN does not fit in a long long.
  unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string out;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) out.push_back(',');
    out.push_back(static_cast<char>('0' + m % 10));
    m /= 10;
    ++digits;
  } while (m != 0);
  if (n < 0) out.push_back('-');
  std::reverse(out.begin(), out.end());
  return out;
}

std::string Excerpt(std::string_view value, size_t max) {
  if (value.size() <= max) return std::string(value);
  size_t cut = max;
  // Back off to the start of a letter: a UTF-8 continuation byte is 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return std::string(value.substr(0, cut)) + "... (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace engine

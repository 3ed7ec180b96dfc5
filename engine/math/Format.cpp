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

}  // namespace engine

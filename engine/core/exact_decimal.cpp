#include "engine/core/exact_decimal.h"

#include <cstdint>

namespace engine {

namespace {

constexpr std::uint64_t kMaxExact = std::uint64_t{1} << 53;  // every whole number up to it is a double
constexpr int kMaxPower = 22;                                // 10^22 is the largest exact power of ten
constexpr double kPowers[kMaxPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool readExactDecimal(const char* text, char** end, double& value) {
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t digits = 0;
  int scale = 0;  // the power of ten `digits` is multiplied by
  bool any = false;
  const char* whole = p;
  for (; isDigit(*p); ++p, any = true) {
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (digits > kMaxExact) return false;
  }
  if ((*p == 'x' || *p == 'X') && p - whole == 1 && *whole == '0') return false;  // hexadecimal
  if (*p == '.') {
    for (++p; isDigit(*p); ++p, any = true) {
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
      if (digits > kMaxExact) return false;
      --scale;
    }
  }
  if (!any) return false;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    const bool down = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (isDigit(*q)) {
      int exponent = 0;
      for (; isDigit(*q); ++q) {
        exponent = exponent * 10 + (*q - '0');
        if (exponent > 2 * kMaxPower) return false;
      }
      scale += down ? -exponent : exponent;
      p = q;
    }  // else the number ends before the 'e', as it does for the C library
  }
  if (scale < -kMaxPower || scale > kMaxPower) return false;
  const double exact = static_cast<double>(digits);
  const double magnitude = scale < 0 ? exact / kPowers[-scale] : exact * kPowers[scale];
  value = negative ? -magnitude : magnitude;
  if (end) *end = const_cast<char*>(p);
  return true;
}

}  // namespace engine

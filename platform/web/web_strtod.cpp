// The page links with --wrap=strtod (platform/CMakeLists.txt): every call to
// strtod, the JSON reader's included, comes here first, and only numbers the
// exact reader cannot take go on to the C library's slow long double reader.
#include "engine/core/exact_decimal.h"

extern "C" double __real_strtod(const char* text, char** end);

extern "C" double __wrap_strtod(const char* text, char** end) {
  double value;
  return engine::readExactDecimal(text, end, value) ? value : __real_strtod(text, end);
}

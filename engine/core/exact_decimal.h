#pragma once
// Plain decimal numbers ("0.35", "-2.5e3") read exactly without the C library:
// its reader works in long double, which the web build emulates in software.

namespace engine {

// Reads a decimal number at `text` to the same double, and the same end, as
// std::strtod would, when one correctly rounded multiply or divide gives it:
// at most 2^53 as a whole number of digits, scaled by at most 10^22. Returns
// false, reading nothing, for anything else (more digits, larger exponents,
// leading space, hexadecimal, infinities), which is then the C library's.
bool readExactDecimal(const char* text, char** end, double& value);

}  // namespace engine

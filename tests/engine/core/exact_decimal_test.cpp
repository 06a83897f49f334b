#include "engine/core/exact_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

using engine::readExactDecimal;

namespace {

// The reader must give strtod's double bit for bit, and stop where it stops.
void expectSameAsStrtod(const std::string& text, bool taken) {
  char* libraryEnd = nullptr;
  const double library = std::strtod(text.c_str(), &libraryEnd);
  char* end = nullptr;
  double value = 0;
  ASSERT_EQ(readExactDecimal(text.c_str(), &end, value), taken) << text;
  if (!taken) return;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(library)) << text;
  EXPECT_EQ(end - text.c_str(), libraryEnd - text.c_str()) << text;
}

TEST(ExactDecimal, MatchesTheCLibraryOrDeclines) {
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"0.35", true},  // not a binary fraction: the divide rounds
      {"-2.5", true},
      {"+7", true},
      {"-0", true},  // keeps its sign
      {"-0.0e5", true},
      {"1e22", true},
      {"1e-22", true},
      {"1.5E+3", true},
      {"9007199254740992", true},  // 2^53
      {"9007199254740992e-22", true},
      {"0.1", true},
      {"1.797693134862315", true},
      {"000000000000000000000000012.5", true},  // leading zeros are no digits of worth
      {".5", true},
      {"5.", true},
      {"1e", true},   // ends before the 'e'
      {"1e+", true},  // and here too
      {"2.5]", true},
      {"3,4", true},
      {"0x", false},  // strtod would read hexadecimal, or stop after the zero
      {"0x1p3", false},
      {"9007199254740993", false},  // 2^53 + 1: not every such whole number is a double
      {"123456789012345678901234", false},
      {"1e23", false},
      {"1e-23", false},
      {"1.000000000000000000000001", false},
      {"1.7976931348623157e308", false},
      {"4.9e-324", false},
      {"1e99999999999", false},
      {"-", false},
      {".", false},
      {"e5", false},
      {"", false},
      {" 1.5", false},
      {"inf", false},
      {"nan", false},
  };
  for (const auto& c : cases) expectSameAsStrtod(c.text, c.taken);
}

// Random digits and exponents near the edges of what the reader takes.
TEST(ExactDecimal, RandomDecimalsMatchBitForBit) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const int wholeDigits = static_cast<int>(random() % 10);
    const int fractionDigits = static_cast<int>(random() % 10);
    for (int d = 0; d < wholeDigits; ++d) text += static_cast<char>('0' + random() % 10);
    text += ".";
    for (int d = 0; d < fractionDigits; ++d) text += static_cast<char>('0' + random() % 10);
    if (wholeDigits + fractionDigits == 0) text += "0";
    const int exponent = static_cast<int>(random() % 31) - 15;
    if (random() % 2) text += "e" + std::to_string(exponent);
    char* end = nullptr;
    double value = 0;
    if (!readExactDecimal(text.c_str(), &end, value)) continue;
    char* libraryEnd = nullptr;
    const double library = std::strtod(text.c_str(), &libraryEnd);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(library)) << text;
    ASSERT_EQ(end, libraryEnd) << text;
  }
}

}  // namespace

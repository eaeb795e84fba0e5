/*
 * Compares AppendFixedDecimal with the C library's "%.*f". First comes a table of rounding, sign
 * and clamping cases, then a large run of random values of several kinds, checked digit for digit.
 * Fixed and Printf wrap the two calls so that each case is one comparison.
 */
#include "util/fixed_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace nivra {
namespace {

std::string Fixed(double value, int decimals) {
  std::string out;
  AppendFixedDecimal(out, value, decimals);
  return out;
}

std::string Printf(double value, int decimals) {
  char buffer[600];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

TEST(FixedDecimalTest, WritesAsPrintfDoes) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 0.5, 1.5 and 2.5 are exact ties and round to even. 0.125 and 0.375 are exact binary ties at
  // two decimals. 1e22 lies above 2^53, and 12 decimals pass 9, so both take the to_chars route.
  const Case cases[] = {
      {0.0, 0, "0"},
      {-0.0, 2, "-0.00"},
      {-0.001, 2, "-0.00"},
      {0.5, 0, "0"},
      {1.5, 0, "2"},
      {2.5, 0, "2"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {0.045, 2, "0.04"},
      {12.5, 1, "12.5"},
      {1e22, 0, "10000000000000000000000"},
      {3.25, 12, "3.250000000000"},
      {-7.0, 3, "-7.000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  EXPECT_EQ(Fixed(std::numeric_limits<double>::infinity(), 2), Printf(INFINITY, 2));
  EXPECT_EQ(Fixed(2.5, -3), "2");                // decimals clamped to 0
  EXPECT_EQ(Fixed(1.0, 300), Printf(1.0, 255));  // and to 255
  // 1e300 has 301 integer digits, which with the point and 255 decimals passes 400 characters, so
  // nothing is appended.
  EXPECT_EQ(Fixed(1e300, 255), "");              // more than 400 characters
}

// Every kind of value: floats as attributes store them, any double, short
// decimal fractions and exact ties, against the C library.
TEST(FixedDecimalTest, MatchesPrintfOnRandomValues) {
  // A fixed seed keeps any failure repeatable.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t bits = rng();
    float f;
    const uint32_t low = static_cast<uint32_t>(bits);
    std::memcpy(&f, &low, sizeof f);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Each 64-bit draw gives four values. The low half is read as a float (infinities, NaNs and
    // subnormals included) and all 64 bits as a double. There is also a three-decimal number from
    // -1000 to 999.999 rounded to float, and an integer below 100000 scaled by 2^0 to 2^-19, an
    // exact binary fraction that often falls on a tie.
    const double values[] = {
        static_cast<double>(f),
        d,
        static_cast<double>(
            static_cast<float>(static_cast<double>(bits % 2000000) / 1000.0 - 1000.0)),
        std::ldexp(static_cast<double>(bits % 100000), -static_cast<int>(bits % 20)),
    };
    // 0 to 11 decimals, on both sides of the 9-decimal limit of the exact integer route.
    const int decimals = static_cast<int>((bits >> 40) % 12);
    for (double v : values)
      ASSERT_EQ(Fixed(v, decimals), Printf(v, decimals)) << v << " " << decimals;
  }
}

}  // namespace
}  // namespace nivra

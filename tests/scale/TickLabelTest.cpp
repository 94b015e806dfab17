// SPDX-License-Identifier: GPL-3.0-or-later
// Tick label texts: the worked examples, NaN and the infinities, and the digit limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scale/skala.h"

namespace {

const std::string kMarker =
    "\xC2\xB7"
    "10^";
const std::string kDot = "\xC2\xB7";

std::string Label(long double value, int digits) {
  return FormatTickLabel(digits, ',', value, kMarker);
}

struct LabelCase {
  long double value;
  int digits;
  std::string expected;
};

TEST(FormatTickLabel, WorkedTable) {
  const LabelCase cases[] = {
      {0, 3, "0"},
      {5, 3, "5"},
      {2.5L, 3, "2,5"},
      {12.5L, 3, "12,5"},
      {-12.5L, 3, "-12,5"},
      {20, 3, "20"},
      {60, 3, "60"},
      {-40, 3, "-40"},
      {92.8L, 3, "92,8"},
      {100, 3, "100"},
      {250, 3, "250"},
      {123.4L, 3, "123"},
      {9.996L, 3, "10"},
      {999.7L, 3, "1" + kDot + "10^+3"},
      {1000, 3, "1" + kDot + "10^+3"},
      {1500, 3, "1,5" + kDot + "10^+3"},
      {-2000, 3, "-2" + kDot + "10^+3"},
      {123456, 3, "1,23" + kDot + "10^+5"},
      {0.5L, 3, "0,5"},
      {-0.2L, 3, "-0,2"},
      {0.05L, 3, "0,05"},
      {0.012L, 3, "0,012"},
      {0.001L, 3, "0,001"},
      {0.0012L, 3, "1,2" + kDot + "10^-3"},
      {0.0015L, 3, "1,5" + kDot + "10^-3"},
      {0.0001L, 3, "1" + kDot + "10^-4"},
      {0.25L, 4, "0,25"},
      {15.75L, 4, "15,75"},
      {0.0125L, 4, "0,0125"},
      {0.00125L, 4, "1,25" + kDot + "10^-3"},
      {-0.002L, 4, "-0,002"},
      {1234, 4, "1234"},
      {10000, 4, "1" + kDot + "10^+4"},
      {12345, 5, "12345"},
      // Further points.
      {-0.0L, 3, "0"},                   // negative zero has no sign
      {1, 3, "1"},                       // exponent zero stays plain
      {1e3L, 4, "1000"},                 // whole number, no trailing separator
      {9.9996L, 4, "10"},                // carry in the plain form
      {99997, 4, "1" + kDot + "10^+5"},  // carry into the power form
      {99970, 4, "9,997" + kDot + "10^+4"},
      {0.00015L, 3, "1,5" + kDot + "10^-4"},
      {2.5e-7L, 3, "2,5" + kDot + "10^-7"},
      {1e15L, 3, "1" + kDot + "10^+15"},
      {-1.5e-300L, 3, "-1,5" + kDot + "10^-300"},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(Label(c.value, c.digits), c.expected)
        << "value " << static_cast<double>(c.value) << " digits " << c.digits;
  }
}

// A label built from a double tick value, as the scale passes it, for exact powers of ten.
TEST(FormatTickLabel, PowersOfTenKeepTheirDecade) {
  for (int e = -15; e <= 15; ++e) {
    const double value = std::stod("1e" + std::to_string(e));
    const std::string exponent = (e >= 0 ? "+" : "") + std::to_string(e);
    std::string expected;
    if (e > 2) {
      expected = "1" + kDot + "10^" + exponent;
    } else if (e >= 0) {
      expected = "1" + std::string(static_cast<size_t>(e), '0');
    } else if (e >= -3) {
      expected = "0," + std::string(static_cast<size_t>(-e - 1), '0') + "1";
    } else {
      expected = "1" + kDot + "10^" + exponent;
    }
    EXPECT_EQ(Label(value, 3), expected) << "1e" << e;
  }
}

TEST(FormatTickLabel, CallerChoosesSeparatorAndMarker) {
  EXPECT_EQ(FormatTickLabel(3, '.', 12.5L, "E"), "12.5");
  EXPECT_EQ(FormatTickLabel(3, '.', 1500, "E"), "1.5E+3");
  EXPECT_EQ(FormatTickLabel(3, '.', 100, "E"), "100");
  EXPECT_EQ(FormatTickLabel(3, '.', 0.05L, " x 10^"), "0.05");
}

// Values and digit counts outside the described range give defined texts.
TEST(FormatTickLabel, UndefinedInputsGiveDefinedTexts) {
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(Label(std::numeric_limits<long double>::quiet_NaN(), 3), "NaN");
  EXPECT_EQ(Label(inf, 3), "Inf");
  EXPECT_EQ(Label(-inf, 3), "-Inf");
  // Digits below 1 count as 1, above 20 as 20.
  EXPECT_EQ(Label(12.5L, 0), Label(12.5L, 1));
  EXPECT_EQ(Label(12.5L, -7), "1" + kDot + "10^+1");
  EXPECT_EQ(Label(1.0L / 3, 1000), Label(1.0L / 3, 20));
  EXPECT_EQ(Label(1.0L / 3, 20).size(), 22u);  // "0," and 20 digits
  // The smallest and largest doubles still come out in the power form.
  EXPECT_EQ(Label(std::numeric_limits<double>::denorm_min(), 3), "4,94" + kDot + "10^-324");
  EXPECT_EQ(Label(std::numeric_limits<double>::max(), 3), "1,8" + kDot + "10^+308");
  EXPECT_EQ(Label(std::numeric_limits<long double>::max(), 3), "1,19" + kDot + "10^+4932");
  EXPECT_EQ(Label(std::numeric_limits<long double>::denorm_min(), 2), "3,6" + kDot + "10^-4951");
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The locale-independent number pair: what it reads, what it refuses, what it
// writes, and that a German process locale changes none of it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/numbers/Numbers.h"
#include "tests/support/GermanLocale.h"

namespace {

struct ParseCase {
  const char* text;
  bool ok;
  double value;
};

const ParseCase kParseCases[] = {
    {"0.10", true, 0.10}, {"20", true, 20.0},      {"-3.5", true, -3.5}, {"+2", true, 2.0},
    {".5", true, 0.5},    {"5.", true, 5.0},       {"1e-1", true, 0.1},  {"2.5E+3", true, 2500.0},
    {"-0", true, 0.0},    {"", false, 0},          {"0,10", false, 0},   {" 1", false, 0},
    {"1 ", false, 0},     {"1.2.3", false, 0},     {".", false, 0},      {"-", false, 0},
    {"e5", false, 0},     {"1e", false, 0},        {"1e+", false, 0},    {"0x10", false, 0},
    {"inf", false, 0},    {"-infinity", false, 0}, {"nan", false, 0},    {"1e400", false, 0},
    {"1e-400", false, 0},                                            // below the smallest double
    {"--1", false, 0},    {"1d", false, 0},        {"١", false, 0},  // a digit of another script
};

class ParseNumberTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsPlainDecimalsOnly) {
  const ParseCase& c = GetParam();
  double value = -12345.0;
  ASSERT_EQ(numbers::ParseNumber(c.text, &value), c.ok) << '"' << c.text << '"';
  if (c.ok) {
    EXPECT_EQ(value, c.value) << c.text;
  } else {
    EXPECT_EQ(value, -12345.0) << "a refused text must leave the value alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseNumberTest, testing::ValuesIn(kParseCases));

TEST(ParseNumberTest, StopsAtTheGivenLength) {
  const std::string text = "0.25x";
  double value = 0;
  ASSERT_TRUE(numbers::ParseNumber(std::string_view(text).substr(0, 4), &value));
  EXPECT_EQ(value, 0.25);
}

struct FormatCase {
  double value;
  int decimals;
  const char* text;
};

const FormatCase kFormatCases[] = {
    {0.1, -1, "0.1"},
    {0.29, 2, "0.29"},
    {1.005, 2, "1.00"},  // 1.005 is a little below 1.005 in binary
    {2.5, 0, "2"},       // an exact half goes to the even neighbour
    {-0.001, 2, "0.00"},
    {-0.0, -1, "0"},
    {-1.25, 1, "-1.2"},
    {343.2, 3, "343.200"},
    {1e21, -1, "1e+21"},
    {123456789.0, -1, "123456789"},
    {0.1, 40, "0.10000000000000001"},  // at most 17 decimals
    {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
    {std::numeric_limits<double>::infinity(), -1, "inf"},
    {-std::numeric_limits<double>::infinity(), 3, "-inf"},
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesWithAPoint) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(numbers::FormatNumber(c.value, c.decimals), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatNumberTest, testing::ValuesIn(kFormatCases));

TEST(FormatNumberTest, ShortestTextReadsBackAsTheSameDouble) {
  const double values[] = {0.1,     1.0 / 3.0, 2.0 / 3.0 * 1e-300,    343.21141,
                           -9.75e7, 4.9e-324,  1.7976931348623157e308};
  for (double v : values) {
    double back = 0;
    ASSERT_TRUE(numbers::ParseNumber(numbers::FormatNumber(v), &back)) << v;
    EXPECT_EQ(back, v);
  }
}

TEST(FormatNumberTest, LargestDoubleInFixedNotation) {
  const std::string text = numbers::FormatNumber(std::numeric_limits<double>::max(), 2);
  EXPECT_EQ(text.size(), 309u + 3u);
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

// Under a German process locale the C library writes and reads "0,1"; these
// functions must not follow it.
TEST(NumbersUnderGermanLocale, IgnoreTheProcessLocale) {
  ZERDAK_USE_GERMAN_LOCALE(german);
  double value = 0;
  EXPECT_TRUE(numbers::ParseNumber("0.10", &value));
  EXPECT_EQ(value, 0.10);
  EXPECT_FALSE(numbers::ParseNumber("0,10", &value));
  EXPECT_EQ(numbers::FormatNumber(0.29, 2), "0.29");
  EXPECT_EQ(numbers::FormatNumber(1234.5), "1234.5");
}

}  // namespace

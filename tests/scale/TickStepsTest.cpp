// SPDX-License-Identifier: GPL-3.0-or-later
// Tick steps and the ticks of a range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scale/skala.h"

// The scale's planning stands without Qt: its header brings in no Qt header.
#ifdef QT_VERSION
#error "scale/skala.h includes Qt headers"
#endif

namespace {

struct StepCase {
  const char* name;
  double start, end, target;
  double firstMajor, majorStep;
  int32_t majorCount;
  double firstMinor, minorStep;
  int32_t minorCount;
};

TEST(ChooseTickSteps, Table) {
  const double timeTarget = std::sqrt(859.0) / 2;       // 14.654
  const double amplitudeTarget = std::sqrt(199.0) / 2;  // 7.0534
  const StepCase cases[] = {
      // name, start, end, target, first major, major step, count, first minor, minor step, count
      {"time axis, pair 5/1", 0, 92.8, timeTarget, 0, 5, 19, 0, 1, 93},
      {"amplitude, pair 2/0.5, starts on a tick", -100, 100, amplitudeTarget, -100, 20, 11, -100, 5,
       41},
      {"pair 1/0.2", 0, 10, 10, 0, 1, 11, 0, 0.2, 51},
      {"pair 1/0.2 one decade up", 0, 8, 1, 0, 10, 1, 0, 2, 5},
      {"starts on a tick", 5, 25, 4, 5, 5, 5, 5, 1, 21},
      {"negative start between ticks", -12.34, 80.46, timeTarget, -10, 5, 19, -12, 1, 93},
      {"very short axis", 10, 92.8, 0.5, 200, 200, 0, 50, 50, 1},
      {"descending", 95, -100, amplitudeTarget, 80, -20, 10, 95, -5, 40},
      {"descending between ticks", 7, -3, 2, 5, -5, 2, 7, -1, 11},
      {"descending negative", -0.5, -2.5, 4, -0.5, -0.5, 5, -0.5, -0.1, 21},
      {"small decimal steps", 0, 0.001, 5, 0, 0.0002, 6, 0, 0.00005, 21},
      {"micro range on a long axis", 0, 500, timeTarget, 0, 50, 11, 0, 10, 51},
      {"range 0 to 10 from 1e16", 0, 10, timeTarget, 0, 0.5, 21, 0, 0.1, 101},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TickSteps s = ChooseTickSteps(c.start, c.end, c.target);
    EXPECT_DOUBLE_EQ(s.FirstMajorValue, c.firstMajor);
    EXPECT_DOUBLE_EQ(s.MajorValueStep, c.majorStep);
    EXPECT_EQ(s.MajorCount, c.majorCount);
    EXPECT_DOUBLE_EQ(s.FirstMinorValue, c.firstMinor);
    EXPECT_DOUBLE_EQ(s.MinorValueStep, c.minorStep);
    EXPECT_EQ(s.MinorCount, c.minorCount);
  }
}

// The steps are one digit times a power of ten, exact to the last bit of a
// double: a step a hair above 20 would start -100..100 at -80.
TEST(ChooseTickSteps, StepsAreExactPowersOfTen) {
  const TickSteps amplitude = ChooseTickSteps(-100, 100, std::sqrt(199.0) / 2);
  EXPECT_EQ(amplitude.MajorValueStep, 20.0);
  EXPECT_EQ(amplitude.FirstMajorValue, -100.0);

  for (int e = -15; e <= 15; ++e) {
    const auto literal = [](const char* digit, int exponent) {
      return std::stod(std::string(digit) + "e" + std::to_string(exponent));
    };
    // Rough step 10^e, 2 x 10^e and 5 x 10^e: mantissas 1, 2 and 5.
    const struct {
      const char* major;
      const char* minor;
      int minorExponent;
    } pairs[] = {{"1", "2", e - 1}, {"2", "5", e - 1}, {"5", "1", e}};
    for (const auto& pair : pairs) {
      const double rough = literal(pair.major, e);
      const TickSteps s = ChooseTickSteps(0, rough, 1.0);
      EXPECT_EQ(s.MajorValueStep, rough) << pair.major << "e" << e;
      EXPECT_EQ(s.MinorValueStep, literal(pair.minor, pair.minorExponent))
          << pair.major << "e" << e;
      EXPECT_EQ(s.MajorCount, 2) << pair.major << "e" << e;
      // The same range, descending from a whole number of steps.
      const TickSteps d = ChooseTickSteps(rough, -rough, 2.0);
      EXPECT_EQ(d.MajorValueStep, -rough) << pair.major << "e" << e;
      EXPECT_EQ(d.FirstMajorValue, rough) << pair.major << "e" << e;
      EXPECT_EQ(d.MajorCount, 3) << pair.major << "e" << e;
    }
  }
}

// Inputs the steps are not defined for give no steps and no ticks.
TEST(ChooseTickSteps, UndefinedInputsGiveNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  const struct {
    const char* name;
    double start, end, target;
  } cases[] = {
      {"equal ends", 3, 3, 5},
      {"equal zero ends", 0, -0.0, 5},
      {"NaN start", nan, 1, 5},
      {"NaN end", 0, nan, 5},
      {"infinite end", 0, inf, 5},
      {"infinite start", -inf, 0, 5},
      {"NaN target", 0, 1, nan},
      {"infinite target", 0, 1, inf},
      {"zero target", 0, 1, 0},
      {"negative target", 0, 1, -3},
      {"step beyond the largest double", -max, max, 1e-300},
      {"step below the smallest double", 0, 1e-300, 1e300},
      {"billions of ticks", 0, 1, 1e12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TickSteps s = ChooseTickSteps(c.start, c.end, c.target);
    EXPECT_EQ(s.MajorCount, 0);
    EXPECT_EQ(s.MinorCount, 0);
    EXPECT_EQ(s.MajorValueStep, 0.0);
    EXPECT_EQ(s.MinorValueStep, 0.0);
    EXPECT_EQ(s.FirstMajorValue, 0.0);
    EXPECT_EQ(s.FirstMinorValue, 0.0);
  }
}

// Ranges at the edges of the double range still get ticks when the steps fit.
TEST(ChooseTickSteps, ExtremeButValidRanges) {
  const double max = std::numeric_limits<double>::max();
  // A rough step of 9e307 gives steps of 1e308: ticks at -1e308, 0 and 1e308.
  const TickSteps wide = ChooseTickSteps(-max, max, 4.0);
  EXPECT_EQ(wide.MajorValueStep, 1e308);
  EXPECT_EQ(wide.FirstMajorValue, -1e308);
  EXPECT_EQ(wide.MajorCount, 3);
  // A rough step of 3.6e308 would need steps of 5e308, beyond the doubles.
  EXPECT_EQ(ChooseTickSteps(-max, max, 1.0).MajorValueStep, 0.0);
  // A start of many steps: the first tick is found without an integer type.
  const TickSteps far = ChooseTickSteps(1e300, 1e300 + 1e285, 1.0);
  EXPECT_EQ(far.MajorValueStep, 1e285);
  EXPECT_NEAR(far.FirstMajorValue, 1e300, 1e285);
  EXPECT_GE(far.FirstMajorValue, 1e300);
  EXPECT_EQ(far.MajorCount, 1);
  const TickSteps denormal = ChooseTickSteps(0, 1e-320, 1.0);
  EXPECT_GT(denormal.MajorCount, 0);
  EXPECT_GT(denormal.MajorValueStep, 0.0);
}

}  // namespace

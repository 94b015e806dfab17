// SPDX-License-Identifier: GPL-3.0-or-later
// Run statistics: the plain figures, the robust rejection of outliers, and values
// that are not numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/Statistics.h"

namespace measure {
namespace {

Summary Of(const std::vector<double>& values) {
  Quantity q;
  for (double v : values) q.Add(v);
  return q.Summarise();
}

TEST(Statistics, MeanStandardDeviationAndErrorOfCleanValues) {
  const Summary s = Of({8, 1, 7, 2, 6, 3, 5, 4});
  EXPECT_EQ(s.n, 8);
  EXPECT_EQ(s.outliers, 0);
  EXPECT_DOUBLE_EQ(s.mean, 4.5);
  EXPECT_NEAR(s.std, std::sqrt(6.0), 1e-12);
  EXPECT_NEAR(s.sem, std::sqrt(6.0 / 8), 1e-12);
  EXPECT_DOUBLE_EQ(s.median, 4.5);
  EXPECT_DOUBLE_EQ(s.mad, 2.0);
}

TEST(Statistics, OutliersBeyondTheRobustLimitAreLeftOut) {
  std::vector<double> v;
  for (int i = 0; i < 40; ++i) v.push_back(1.5 + 0.001 * ((i * 7) % 11 - 5));
  v.push_back(1.7);   // a reflection caught once
  v.push_back(-3.0);  // a stray sound
  const Summary s = Of(v);
  EXPECT_EQ(s.outliers, 2);
  EXPECT_EQ(s.n, 40);
  EXPECT_NEAR(s.mean, 1.5, 0.001);
  EXPECT_LT(s.std, 0.005);
}

TEST(Statistics, SmallAndDegenerateRuns) {
  struct Case {
    std::vector<double> values;
    int64_t n, outliers;
    bool valid, spread;
    double mean;
  } cases[] = {
      {{}, 0, 0, false, false, 0},
      {{3.25}, 1, 0, true, false, 3.25},
      {{1, 2}, 2, 0, true, true, 1.5},
      {{5, 5, 5, 5}, 4, 0, true, true, 5},
      {{5, 5, 5, 5, 6}, 4, 1, true, true, 5},  // no spread at all: anything else is off
      {{1e300, 1e300, -1e300}, 2, 1, true, true, 1e300},
  };
  for (const Case& c : cases) {
    const Summary s = Of(c.values);
    EXPECT_EQ(s.n, c.n) << c.values.size();
    EXPECT_EQ(s.outliers, c.outliers);
    EXPECT_EQ(s.valid, c.valid);
    EXPECT_EQ(s.spread, c.spread);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_TRUE(std::isfinite(s.std) && std::isfinite(s.sem) && std::isfinite(s.mad));
  }
}

TEST(Statistics, NonFiniteValuesAreDroppedAndShiftMovesEveryValue) {
  Quantity q;
  q.Add(1.0);
  q.Add(NAN);
  q.Add(INFINITY);
  q.Add(3.0);
  EXPECT_EQ(q.Count(), 2);
  EXPECT_EQ(q.Dropped(), 2);
  q.Shift(0.5);
  q.Shift(NAN);
  const Summary s = q.Summarise(NAN);
  EXPECT_DOUBLE_EQ(s.mean, 2.5);
  EXPECT_DOUBLE_EQ(s.median, 2.5);
  q.Clear();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Dropped(), 0);
}

// A long run with a tiny spread about a large value keeps its precision.
TEST(Statistics, SmallSpreadAboutALargeValueKeepsItsPrecision) {
  Quantity q;
  for (int i = 0; i < 10000; ++i) q.Add(1e6 + ((i % 2) ? 1e-6 : -1e-6));
  const Summary s = q.Summarise();
  EXPECT_NEAR(s.mean, 1e6, 1e-9);
  EXPECT_NEAR(s.std, 1e-6, 1e-9);
}

}  // namespace
}  // namespace measure

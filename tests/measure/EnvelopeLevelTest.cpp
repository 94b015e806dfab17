// SPDX-License-Identifier: GPL-3.0-or-later
// An envelope held against a level decides as the envelope computed in full
// would, also for sums of squares a rounding error away from the level.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "measure/EnvelopeLevel.h"

namespace measure {
namespace {

void ExpectAsComputed(double level, double width, double p) {
  const EnvelopeLevel held(level, width);
  const double envelope = std::sqrt(std::max(p, 0.0) / width);
  EXPECT_EQ(held.Below(p), envelope < level) << level << " " << width << " " << p;
  EXPECT_EQ(held.Above(p), envelope > level) << level << " " << width << " " << p;
}

TEST(EnvelopeLevel, DecidesAsTheEnvelopeItself) {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> levels = {0.0, -1.0, 1e-160, 1e150, 1.0 / (32768 * std::sqrt(12.0))};
  for (int i = 0; i < 200; ++i) levels.push_back(std::pow(10.0, -7 + 8 * unit(random)));
  for (double level : levels) {
    for (double width : {1.0, 9.0, 153.0}) {
      const double power = level * level * width;
      // Every sum of squares within a few hundred roundings of the level's ...
      double below = power, above = power;
      for (int k = 0; k < 300; ++k) {
        ExpectAsComputed(level, width, below);
        ExpectAsComputed(level, width, above);
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
      }
      // ... near the bound where the sum alone decides, and anywhere.
      for (double off : {1e-12, 1e-10, 0.9e-9, 1e-9, 1.1e-9, 1e-8, 1e-3, 1.0}) {
        ExpectAsComputed(level, width, power * (1 - off));
        ExpectAsComputed(level, width, power * (1 + off));
      }
      for (int k = 0; k < 20; ++k) ExpectAsComputed(level, width, 4 * power * unit(random));
      ExpectAsComputed(level, width, 0.0);
      ExpectAsComputed(level, width, -1e-20);
    }
  }
}

}  // namespace
}  // namespace measure

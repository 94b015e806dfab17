// SPDX-License-Identifier: GPL-3.0-or-later
// What repeats under every click: the same background before two clicks
// correlates near 1, fresh noise near 0, also where the click comes so early that
// what precedes it lies at the end of the last buffer; nothing is compared where
// the click moved or the last buffer had none.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "measure/RepeatedBackground.h"

namespace measure {
namespace {

constexpr double kRate = 44100;
constexpr int kFrames = 4096;

// A stereo buffer of noise at RMS 300 (of 32768): the same on both channels and
// in every buffer drawn with the same seed.
std::vector<int16_t> Noise(unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 300.0);
  std::vector<int16_t> out(size_t(2) * kFrames);
  for (int f = 0; f < kFrames; ++f)
    out[size_t(2 * f)] = out[size_t(2 * f + 1)] = int16_t(gauss(random));
  return out;
}

TEST(RepeatedBackground, TheSameBackgroundCorrelatesAndFreshNoiseDoesNot) {
  struct Case {
    const char* what;
    unsigned seeds[3];  // of three buffers in turn
    double onsets[3];
    double low, high;  // the third buffer's correlation lies within; NaN: unknown
  } cases[] = {
      {"the same background", {1, 1, 1}, {2000.3, 2000.2, 2000.4}, 0.999, 1.0},
      {"fresh noise", {1, 2, 3}, {2000.3, 2000.2, 2000.4}, -0.35, 0.35},
      {"the click moved", {1, 1, 1}, {2000.3, 2000.2, 2003.4}, NAN, NAN},
      {"no click in the last buffer", {1, 1, 1}, {2000.3, NAN, 2000.4}, NAN, NAN},
      // 40 frames in: what precedes it is the end of the last buffer.
      {"early, the same", {1, 1, 1}, {40.1, 40.2, 40.3}, 0.999, 1.0},
      {"early, fresh noise", {1, 2, 3}, {40.1, 40.2, 40.3}, -0.35, 0.35},
  };
  for (const Case& c : cases) {
    RepeatedBackground repeated(kRate);
    double last = NAN;
    for (int k = 0; k < 3; ++k) {
      const std::vector<int16_t> buffer = Noise(c.seeds[k]);
      last = repeated.Correlation(buffer.data(), kFrames, 0, c.onsets[k]);
      // The other channel is kept apart: no click there is no matter here.
      repeated.Correlation(buffer.data(), kFrames, 1, NAN);
    }
    if (std::isnan(c.low)) {
      EXPECT_TRUE(std::isnan(last)) << c.what << ": " << last;
    } else {
      EXPECT_GE(last, c.low) << c.what;
      EXPECT_LE(last, c.high) << c.what;
    }
  }
}

TEST(RepeatedBackground, AClearedOneAndAFirstBufferHaveNothingToCompare) {
  RepeatedBackground repeated(kRate);
  const std::vector<int16_t> buffer = Noise(7);
  EXPECT_TRUE(std::isnan(repeated.Correlation(buffer.data(), kFrames, 0, 40.0)))
      << "an early click in the first buffer: what precedes it is unknown";
  EXPECT_TRUE(std::isnan(repeated.Correlation(buffer.data(), kFrames, 0, 2000.0)));
  EXPECT_NEAR(repeated.Correlation(buffer.data(), kFrames, 0, 2000.0), 1.0, 1e-9);
  repeated.Clear();
  EXPECT_TRUE(std::isnan(repeated.Correlation(buffer.data(), kFrames, 0, 2000.0)));
  EXPECT_TRUE(std::isnan(repeated.Correlation(nullptr, kFrames, 0, 2000.0)));
  EXPECT_TRUE(std::isnan(repeated.Correlation(buffer.data(), 0, 0, 2000.0)));
  // A buffer too short for what precedes the click.
  EXPECT_TRUE(std::isnan(repeated.Correlation(buffer.data(), 50, 0, 30.0)));
}

}  // namespace
}  // namespace measure

// SPDX-License-Identifier: GPL-3.0-or-later
// The pass over a buffer against a plain computation of the same figures, on
// buffers of every length and content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "measure/Scan.h"

namespace measure {
namespace {

TEST(Scan, AgreesWithAPlainComputation) {
  std::mt19937 random(11);
  for (int frames : {1, 3, 5, 255, 256, 257, 1000, 4096, 4099, 70001}) {
    for (int kind = 0; kind < 4; ++kind) {
      std::vector<int16_t> s(size_t(2) * frames);
      for (int i = 0; i < frames; ++i) {
        const int l = kind == 0 ? int(random() % 65536) - 32768 : int(random() % 200) - 100 + 5000;
        const int r = kind == 2 ? l : (kind == 3 ? -32768 : int(random() % 64) - 40);
        s[2 * i] = int16_t(l);
        s[2 * i + 1] = int16_t(r);
      }
      if (kind == 1) s[2 * (frames * 2 / 3)] = -31000;  // one peak below the mean
      const BufferScan scan = ScanBuffer(s.data(), frames);
      bool identical = true, anySound = false;
      for (int i = 0; i < frames; ++i) {
        identical = identical && s[2 * i] == s[2 * i + 1];
        anySound = anySound || s[2 * i] != 0 || s[2 * i + 1] != 0;
      }
      EXPECT_EQ(scan.identical, identical && anySound) << frames << " " << kind;
      for (int c = 0; c < 2; ++c) {
        // The upper median of the means of every other of 16 blocks (of all frames
        // in short buffers).
        const int blocks = frames >= 256 ? 16 : 1;
        std::vector<double> means;
        for (int k = 0; k<blocks; k += blocks> 1 ? 2 : 1) {
          double sum = 0;
          int counted = 0;
          for (int64_t i = int64_t(frames) * k / blocks; i < int64_t(frames) * (k + 1) / blocks;
               ++i) {
            sum += s[2 * i + c];
            ++counted;
          }
          means.push_back(sum / counted);
        }
        std::sort(means.begin(), means.end());
        const double mean = means[means.size() / 2];
        double peak = -1;
        int at = 0;
        for (int i = 0; i < frames; ++i) {
          if (std::fabs(s[2 * i + c] - mean) > peak) peak = std::fabs(s[2 * i + c] - mean), at = i;
        }
        const ChannelLevel& level = scan.level[c];
        EXPECT_NEAR(level.mean * 32768, mean, 1e-9) << frames << " " << kind << " " << c;
        EXPECT_NEAR(level.peak * 32768, peak, 1e-9) << frames << " " << kind << " " << c;
        EXPECT_EQ(level.peakFrame, at) << frames << " " << kind << " " << c;
        EXPECT_EQ(level.clipped, std::abs(s[2 * at + c]) >= 32767) << frames << " " << kind;
        EXPECT_GT(level.noise, 0.0);
        EXPECT_TRUE(std::isfinite(level.noise));
      }
    }
  }
}

// The noise is the spread of the quiet blocks: a click in one block leaves it be.
TEST(Scan, NoiseIgnoresTheBlockWithTheClick) {
  std::mt19937 random(3);
  std::normal_distribution<double> gauss(0.0, 100.0);
  std::vector<int16_t> s(2 * 4096);
  for (int i = 0; i < 4096; ++i) s[2 * i] = s[2 * i + 1] = int16_t(std::lrint(gauss(random)));
  for (int i = 1000; i < 1040; ++i) s[2 * i] = int16_t(i % 2 ? 20000 : -20000);
  const BufferScan scan = ScanBuffer(s.data(), 4096);
  EXPECT_NEAR(scan.level[0].noise * 32768, 100, 8);
  EXPECT_NEAR(scan.level[1].noise * 32768, 100, 8);
  EXPECT_FALSE(scan.identical);
}

}  // namespace
}  // namespace measure

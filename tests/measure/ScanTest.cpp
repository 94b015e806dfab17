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

// Two scans of one buffer find the same figures, to the bit (the noise only
// where both measured it).
void ExpectSame(const BufferScan& a, const BufferScan& b, int frames) {
  EXPECT_EQ(a.identical, b.identical) << frames;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(a.level[c].mean, b.level[c].mean) << frames << " " << c;
    EXPECT_EQ(a.level[c].peak, b.level[c].peak) << frames << " " << c;
    EXPECT_EQ(a.level[c].peakFrame, b.level[c].peakFrame) << frames << " " << c;
    EXPECT_EQ(a.level[c].clipped, b.level[c].clipped) << frames << " " << c;
    if (!std::isnan(a.level[c].noise) && !std::isnan(b.level[c].noise)) {
      EXPECT_EQ(a.level[c].noise, b.level[c].noise) << frames << " " << c;
    }
    EXPECT_EQ(a.blocks[c].count, b.blocks[c].count) << frames << " " << c;
    for (int k = 0; k < a.blocks[c].count; ++k) {
      EXPECT_EQ(a.blocks[c].begin[k], b.blocks[c].begin[k]) << frames << " " << c;
      EXPECT_EQ(a.blocks[c].peak[k], b.blocks[c].peak[k]) << frames << " " << c;
    }
  }
}

TEST(Scan, AgreesWithAPlainComputation) {
  std::mt19937 random(11);
  for (int frames : {1, 3, 5, 255, 256, 257, 1000, 4096, 4099, 70001}) {
    for (int kind = 0; kind < 5; ++kind) {
      std::vector<int16_t> s(size_t(2) * frames);
      for (int i = 0; i < frames; ++i) {
        const int l = kind == 0 ? int(random() % 65536) - 32768 : int(random() % 200) - 100 + 5000;
        const int r = kind == 2 ? l : (kind == 3 ? -32768 : int(random() % 64) - 40);
        s[2 * i] = int16_t(kind == 4 ? -32768 + int(random() % 4) : l);  // squares near 2^30
        s[2 * i + 1] = int16_t(kind == 4 ? -32768 : r);
      }
      if (kind == 4) s[2 * (frames / 2)] = 0;
      if (kind == 1) s[2 * (frames * 2 / 3)] = -31000;  // one peak below the mean
      const BufferScan scan = ScanBuffer(s.data(), frames);
      // SSE2 alone finds the same as the widest vectors, with the noise and without.
      ExpectSame(ScanBuffer(s.data(), frames, true, ScanVectors::kSse2), scan, frames);
      ExpectSame(ScanBuffer(s.data(), frames, false, ScanVectors::kSse2),
                 ScanBuffer(s.data(), frames, false), frames);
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
        std::vector<double> means, variances;
        for (int k = 0; k<blocks; k += blocks> 1 ? 2 : 1) {
          double sum = 0, squares = 0;
          int counted = 0;
          for (int64_t i = int64_t(frames) * k / blocks; i < int64_t(frames) * (k + 1) / blocks;
               ++i) {
            sum += s[2 * i + c];
            squares += double(s[2 * i + c]) * s[2 * i + c];
            ++counted;
          }
          means.push_back(sum / counted);
          variances.push_back(std::max(0.0, squares / counted - means.back() * means.back()));
        }
        std::sort(means.begin(), means.end());
        std::sort(variances.begin(), variances.end());
        const double mean = means[means.size() / 2];
        // The upper median of their variances, as an RMS.
        const double noise = std::sqrt(variances[variances.size() / 2]);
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
        EXPECT_NEAR(level.noise * 32768, std::max(noise, kQuantisationNoise * 32768),
                    1e-9 * (1 + noise))
            << frames << " " << kind << " " << c;
      }
    }
  }
}

// A scan without the noise finds all else the same.
TEST(Scan, WithoutTheNoiseAllElseIsTheSame) {
  std::mt19937 random(12);
  for (int frames : {1, 255, 256, 4096, 4099}) {
    std::vector<int16_t> s(size_t(2) * frames);
    for (int16_t& v : s) v = int16_t(int(random() % 3000) - 1400);
    s[2 * (frames / 3) + 1] = 20000;
    const BufferScan without = ScanBuffer(s.data(), frames, false);
    ExpectSame(without, ScanBuffer(s.data(), frames), frames);
    for (int c = 0; c < 2; ++c) EXPECT_TRUE(std::isnan(without.level[c].noise)) << frames;
  }
}

// Blocks of 131072 frames at full scale: the sums of more vector steps than a
// 32-bit lane holds are taken apart.
TEST(Scan, LongBlocksAtFullScale) {
  const int frames = 16 * 131072;
  std::vector<int16_t> s(size_t(2) * frames, -32768);
  for (int i = 0; i < frames; i += 2) s[2 * i + 1] = 32767;
  const BufferScan scan = ScanBuffer(s.data(), frames);
  EXPECT_EQ(scan.level[0].mean, -1.0);
  EXPECT_EQ(scan.level[1].mean * 32768, -0.5);
  ExpectSame(ScanBuffer(s.data(), frames, true, ScanVectors::kSse2), scan, frames);
  ExpectSame(ScanBuffer(s.data(), frames, false, ScanVectors::kSse2),
             ScanBuffer(s.data(), frames, false), frames);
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

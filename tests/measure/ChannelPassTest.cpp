// SPDX-License-Identifier: GPL-3.0-or-later
// The passes over one channel against a plain computation of the same figures,
// on stretches of every length and offset and samples up to full scale.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "measure/ChannelPass.h"

namespace measure {
namespace {

std::vector<int16_t> RandomFrames(int frames, int range, std::mt19937& random) {
  std::vector<int16_t> s(size_t(2) * frames);
  for (int16_t& v : s) v = int16_t(int(random() % (2 * range + 1)) - range);
  return s;
}

TEST(ChannelPass, SumsAgreeWithAPlainComputation) {
  std::mt19937 random(5);
  std::vector<int16_t> s = RandomFrames(70001, 32768, random);
  s[2 * 100] = s[2 * 101] = s[2 * 102] = s[2 * 103] = -32768;  // the largest squares
  for (int c = 0; c < 2; ++c) {
    for (int64_t begin : {0, 1, 3, 100, 101}) {
      for (int64_t count : {0, 1, 3, 4, 7, 8, 9, 88, 4096, 69000}) {
        int64_t sum = 0, squares = 0;
        for (int64_t f = begin; f < begin + count; ++f) {
          sum += s[2 * f + c];
          squares += int64_t(s[2 * f + c]) * s[2 * f + c];
        }
        const ChannelSums sums = SumChannel(s.data(), c, begin, begin + count);
        EXPECT_EQ(sums.sum, sum) << c << " " << begin << " " << count;
        EXPECT_EQ(sums.squares, squares) << c << " " << begin << " " << count;
      }
    }
  }
}

TEST(ChannelPass, SumsOfAFullScaleStretch) {
  const std::vector<int16_t> s(2 * 70000, -32768);
  const ChannelSums sums = SumChannel(s.data(), 1, 0, 70000);
  EXPECT_EQ(sums.sum, -32768LL * 70000);
  EXPECT_EQ(sums.squares, 32768LL * 32768 * 70000);
}

TEST(ChannelPass, FirstOutsideAgreesWithAPlainSearch) {
  std::mt19937 random(6);
  const std::vector<int16_t> s = RandomFrames(3000, 32768, random);
  const int limits[][2] = {{32768, -32769},  {40000, -40000}, {30000, -30000},
                           {32767, -32768},  {100, -100},     {5, 3},
                           {-32768, -40000}, {40000, 32767},  {-20000, -32769}};
  for (int c = 0; c < 2; ++c) {
    for (const auto& limit : limits) {
      for (int64_t begin : {0, 1, 2, 5, 2999}) {
        for (int64_t end : {0, 1, 4, 9, 1000, 3000}) {
          int64_t expected = end;
          for (int64_t f = begin; f < end; ++f) {
            if (s[2 * f + c] >= limit[0] || s[2 * f + c] <= limit[1]) {
              expected = f;
              break;
            }
          }
          EXPECT_EQ(FirstOutside(s.data(), c, begin, end, limit[0], limit[1]), expected)
              << c << " " << limit[0] << " " << limit[1] << " " << begin << " " << end;
        }
      }
    }
  }
}

TEST(ChannelPass, FloatsAgreeWithAPlainConversion) {
  std::mt19937 random(7);
  const std::vector<int16_t> s = RandomFrames(300, 32768, random);
  for (int c = 0; c < 2; ++c) {
    for (int64_t begin : {0, 1, 3, 150}) {
      for (int64_t count : {0, 1, 3, 4, 5, 8, 149}) {
        const float scale = 1.0f / 32768, offset = 0.0123456f;
        std::vector<float> out(size_t(count) + 1, -7.0f);
        ChannelToFloat(s.data(), c, begin, begin + count, scale, offset, out.data());
        for (int64_t i = 0; i < count; ++i) {
          EXPECT_EQ(out[size_t(i)], float(s[2 * (begin + i) + c]) * scale - offset)
              << c << " " << begin << " " << count << " " << i;
        }
        EXPECT_EQ(out[size_t(count)], -7.0f) << "nothing past the end";
      }
    }
  }
}

}  // namespace
}  // namespace measure

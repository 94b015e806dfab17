// SPDX-License-Identifier: GPL-3.0-or-later
// The partitioned convolver against a plain convolution in the time domain: for
// responses shorter than its first block, exactly a block and two seconds long,
// fed in pieces of any size and with any layout of levels.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/wave/Convolver.h"

namespace wave::detail {
namespace {

// A room-like response: noise that decays by 60 dB over its length.
std::vector<float> Response(int length, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> normal;
  std::vector<float> taps(size_t(length), 0.0f);
  for (int k = 0; k < length; ++k)
    taps[size_t(k)] = normal(random) * std::pow(1e-3f, float(k) / length);
  return taps;
}

std::vector<float> Noise(int length, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(length));
  for (float& v : x) v = uniform(random);
  return x;
}

// sum over k of taps[k] * x[t - k], in double.
double Direct(const std::vector<float>& taps, const std::vector<float>& x, int t) {
  double sum = 0;
  for (int k = 0; k < int(taps.size()) && k <= t; ++k)
    sum += double(taps[size_t(k)]) * x[size_t(t - k)];
  return sum;
}

// The convolver's output for `x`, fed in pieces of the given sizes in turn.
std::vector<float> Convolve(Convolver& convolver, const std::vector<float>& x,
                            const std::vector<int>& pieces) {
  std::vector<float> y(x.size());
  size_t done = 0;
  for (size_t p = 0; done < x.size(); ++p) {
    const int n = std::min<int>(pieces[p % pieces.size()], int(x.size() - done));
    convolver.Process(x.data() + done, y.data() + done, n);
    done += size_t(n);
  }
  return y;
}

// The output's RMS for an input uniform on [-1, 1].
double OutputRms(const std::vector<float>& taps) {
  double energy = 0;
  for (float t : taps) energy += double(t) * t;
  return std::sqrt(energy / 3);
}

// The largest error over the frames checked, relative to the output's RMS.
double RelativeError(const std::vector<float>& taps, const std::vector<float>& x,
                     const std::vector<float>& y, const std::vector<int>& frames) {
  const double rms = OutputRms(taps);
  double worst = 0;
  for (int t : frames) worst = std::max(worst, std::fabs(y[size_t(t)] - Direct(taps, x, t)) / rms);
  return worst;
}

// Every frame up to `all`, then every `step`-th frame and those beside every
// 256th and 4096th boundary.
std::vector<int> Frames(int length, int all, int step) {
  std::vector<int> frames;
  for (int t = 0; t < length; ++t) {
    const bool beside = t % 256 < 2 || t % 256 > 253 || t % 4096 < 3 || t % 4096 > 4092;
    if (t < all || t % step == 0 || (beside && t % 7 == 0)) frames.push_back(t);
  }
  return frames;
}

struct Case {
  const char* name;
  int taps;
  int frames;
  std::vector<int> blocks;
  std::vector<int> pieces;
};

TEST(Convolver, MatchesAPlainConvolution) {
  const Case cases[] = {
      {"shorter than the direct head", 100, 3000, {256, 4096}, {256}},
      {"one tap", 1, 1000, {256, 4096}, {37}},
      {"exactly a block", 256, 3000, {256, 4096}, {256}},
      {"a block and one tap", 257, 3000, {256, 4096}, {100, 3}},
      {"ends on the second level's block", 4096, 12000, {256, 4096}, {256}},
      {"second level, partly filled", 10000, 30000, {256, 4096}, {1, 255, 256, 1000}},
      {"three levels", 20000, 45000, {64, 512, 8192}, {77}},
      {"two seconds at 96 kHz", 192000, 200000, Convolver::DefaultBlocks(), {256}},
  };
  for (const Case& c : cases) {
    const std::vector<float> taps = Response(c.taps, 1);
    const std::vector<float> x = Noise(c.frames, 2);
    Convolver convolver(taps, c.blocks);
    const std::vector<float> y = Convolve(convolver, x, c.pieces);
    const int step = c.taps > 50000 ? 997 : 13;
    EXPECT_LT(RelativeError(taps, x, y, Frames(c.frames, 600, step)), 1e-5) << c.name;
  }
}

// The pieces the input comes in and the levels' block sizes change nothing but
// rounding.
TEST(Convolver, OutputDoesNotDependOnPiecesOrBlockSizes) {
  const std::vector<float> taps = Response(9000, 3);
  const std::vector<float> x = Noise(20000, 4);
  Convolver reference(taps, {256, 4096});
  const std::vector<float> y = Convolve(reference, x, {256});
  const std::vector<std::vector<int>> pieces = {{1}, {7, 300}, {4096}, {255, 1, 256, 5000}};
  for (const std::vector<int>& p : pieces) {
    Convolver convolver(taps, {256, 4096});
    EXPECT_EQ(Convolve(convolver, x, p), y) << "pieces starting " << p[0];
  }
  const std::vector<std::vector<int>> layouts = {{32}, {64, 1024}, {128, 256, 512}, {1024, 8192}};
  for (const std::vector<int>& blocks : layouts) {
    Convolver convolver(taps, blocks);
    const std::vector<float> z = Convolve(convolver, x, {200});
    double worst = 0;
    for (size_t t = 0; t < y.size(); ++t) worst = std::max(worst, double(std::fabs(z[t] - y[t])));
    EXPECT_LT(worst / OutputRms(taps), 1e-5) << "first block " << blocks[0];
  }
}

TEST(Convolver, ResetStartsAgainFromSilence) {
  const std::vector<float> taps = Response(6000, 5);
  const std::vector<float> x = Noise(10000, 6);
  Convolver convolver(taps);
  const std::vector<float> first = Convolve(convolver, x, {300});
  Convolve(convolver, Noise(777, 7), {100});
  convolver.Reset();
  EXPECT_EQ(Convolve(convolver, x, {300}), first);
}

TEST(Convolver, NoTapsGiveSilence) {
  Convolver convolver({});
  const std::vector<float> y = Convolve(convolver, Noise(1000, 8), {64});
  for (float v : y) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace wave::detail

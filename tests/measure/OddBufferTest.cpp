// SPDX-License-Identifier: GPL-3.0-or-later
// Odd buffers of every kind through the engine and the transient delay: each gets
// a defined verdict and nothing that is not a finite number comes out.
#include <gtest/gtest.h>

#include <limits>

#include "Signals.h"
#include "measure/Measure.h"

namespace measure {
namespace {

bool Finite(const ChannelReading& c) {
  return std::isfinite(c.arrivalFrames) && std::isfinite(c.arrivalMs) && std::isfinite(c.match) &&
         std::isfinite(c.peak) && std::isfinite(c.noise) && std::isfinite(c.snrDb) &&
         std::isfinite(c.onset) && std::isfinite(c.windowStart);
}

bool Finite(const Summary& s) {
  return std::isfinite(s.mean) && std::isfinite(s.std) && std::isfinite(s.sem) &&
         std::isfinite(s.median) && std::isfinite(s.mad);
}

std::vector<int16_t> Fill(int frames, const std::function<int16_t(int, int)>& f) {
  std::vector<int16_t> v(size_t(2) * std::max(frames, 1));
  for (int i = 0; i < frames; ++i) {
    v[2 * i] = f(i, 0);
    v[2 * i + 1] = f(i, 1);
  }
  return v;
}

TEST(OddBuffers, EveryBufferGetsAVerdictAndOnlyFiniteNumbers) {
  std::mt19937 random(5);
  auto noise = [&](int, int) { return int16_t(int(random() % 65536) - 32768); };
  const test::Pulse click = test::Ringing(2500, 0.4, 44100);
  struct Odd {
    const char* what;
    std::vector<int16_t> samples;
    int frames;
  };
  std::vector<Odd> odd = {
      {"no frames", Fill(0, {}), 0},
      {"one frame", Fill(1, [](int, int) { return int16_t(1234); }), 1},
      {"three frames", Fill(3, [](int i, int) { return int16_t(i == 1 ? 32767 : 0); }), 3},
      {"odd count", test::Stereo(4095, {{click, 1000, 0.3}}, {{click, 1010, 0.3}}), 4095},
      {"silence", Fill(4096, [](int, int) { return int16_t(0); }), 4096},
      {"DC only", Fill(4096, [](int, int) { return int16_t(-20000); }), 4096},
      {"full-scale noise", Fill(4096, noise), 4096},
      {"all lowest", Fill(4096, [](int, int) { return int16_t(-32768); }), 4096},
      {"alternating extremes",
       Fill(4096, [](int i, int) { return int16_t(i % 2 ? 32767 : -32768); }), 4096},
      {"square wave", Fill(4096, [](int i, int) { return int16_t(i % 64 < 32 ? 9000 : -9000); }),
       4096},
      {"one sample", Fill(4096, [](int i, int c) { return int16_t(i == 2000 + c ? 20000 : 0); }),
       4096},
      {"click at frame 0", test::Stereo(4096, {{click, -0.5, 0.3}}, {{click, 0, 0.3}}), 4096},
      {"click at the last frame", test::Stereo(4096, {{click, 4095, 0.3}}, {{click, 4094, 0.3}}),
       4096},
      {"clipped click", test::Stereo(4096, {{click, 100, 5}}, {{click, 110, 5}}), 4096},
      {"tiny buffer with a click", test::Stereo(40, {{click, 5, 0.3}}, {{click, 6, 0.3}}), 40},
      {"long buffer", test::Stereo(50000, {{click, 30000, 0.3}}, {{click, 30011, 0.3}}, 0.001),
       50000},
  };
  Engine engine;
  for (const Odd& o : odd) {
    for (int repeat = 0; repeat < 3; ++repeat) {
      const ClickReading& r = engine.Analyse(o.samples.data(), o.frames);
      EXPECT_GE(int(r.verdict), 0) << o.what;
      EXPECT_LE(int(r.verdict), int(Verdict::kInReverberation)) << o.what;
      EXPECT_TRUE(Finite(r.left) && Finite(r.right)) << o.what;
      EXPECT_TRUE(std::isfinite(r.delayFrames) && std::isfinite(r.delayMs) &&
                  std::isfinite(r.delayCorrelation))
          << o.what;
      EXPECT_EQ(r.frames, o.frames) << o.what;
      if (r.verdict == Verdict::kAccepted) {
        EXPECT_TRUE(r.delayValid) << o.what;
      }
    }
    for (double position : {-1e9, -5.0, 0.0, 17.5, double(o.frames) - 1, 1e18}) {
      const DelayReading d =
          DelayAround(o.samples.data(), o.frames, 44100, position, EstimatorOptions());
      EXPECT_TRUE(std::isfinite(d.frames) && std::isfinite(d.ms) && std::isfinite(d.correlation))
          << o.what;
    }
  }
  EXPECT_EQ(engine.Analyse(nullptr, 4096).verdict, Verdict::kNoClick);
  EXPECT_EQ(engine.Analyse(odd[4].samples.data(), -7).verdict, Verdict::kNoClick);
  const RunSummary run = engine.Summarise();
  EXPECT_TRUE(Finite(run.left) && Finite(run.right) && Finite(run.delay));
  EXPECT_TRUE(std::isfinite(run.driftPpm) && std::isfinite(run.driftUncertaintyPpm));
  EXPECT_EQ(run.buffers, int64_t(odd.size()) * 3 + 2);
}

TEST(OddBuffers, SilentNoisyAndClippedBuffersAreNamed) {
  Engine engine;
  const auto silence = Fill(4096, [](int, int) { return int16_t(0); });
  EXPECT_EQ(engine.Analyse(silence.data(), 4096).verdict, Verdict::kNoClick);
  std::mt19937 random(9);
  const auto loud = Fill(4096, [&](int, int) { return int16_t(int(random() % 65536) - 32768); });
  EXPECT_NE(engine.Analyse(loud.data(), 4096).verdict, Verdict::kAccepted);
  const auto square =
      Fill(4096, [](int i, int) { return int16_t(i % 512 < 256 ? 32767 : -32768); });
  EXPECT_EQ(engine.Analyse(square.data(), 4096).verdict, Verdict::kClipped);
}

TEST(OddBuffers, EveryCodeHasADescription) {
  for (int v = 0; v <= int(Verdict::kInReverberation); ++v)
    EXPECT_GT(std::string(Describe(Verdict(v))).size(), 5u) << v;
  for (int s = 0; s <= int(ChannelState::kDrowned); ++s)
    EXPECT_GT(std::string(Describe(ChannelState(s))).size(), 1u) << s;
  for (uint32_t bit = 1; bit & kAllWarnings; bit <<= 1)
    EXPECT_GT(std::string(Describe(Warning(bit))).size(), 10u) << bit;
  EXPECT_STREQ(Describe(Verdict(99)), "unknown verdict");
  EXPECT_STREQ(Describe(Warning(kIdenticalChannels | kClockDrift)), "unknown warning");
}

}  // namespace
}  // namespace measure

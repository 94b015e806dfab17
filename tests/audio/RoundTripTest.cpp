// SPDX-License-Identifier: GPL-3.0-or-later
// Playback and recording together on the simulated bench: a click at the start
// of every played buffer comes back in every recorded buffer at the index that
// the latency and the distance to the microphone predict.
#include <gtest/gtest.h>

#include <cmath>

#include "RoundTripSupport.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace {

using namespace roundtrip;

// ---- On the bench ---------------------------------------------------------------

struct BenchCase {
  double left;
  double temp;
  int latency;
};

class BenchRoundTrip : public testing::TestWithParam<BenchCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Bench));
    // The clock moves only when the test calls Advance, so the click's index doesn't depend on how
    // fast the machine runs.
    wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
  }
  void TearDown() override {
    // Runs after a failed ASSERT too, which is why the streams are members; one not yet created is
    // null and its delete does nothing.
    delete Out;
    delete In;
    DeliverDue();
  }
  TAudioOut* Out = nullptr;
  TAudioIn* In = nullptr;
};

TEST_P(BenchRoundTrip, EveryRecordedBufferHoldsTheClickWhereTheDelayPutsIt) {
  const BenchCase c = GetParam();
  wave::bench::Settings settings;
  settings.left = c.left;
  settings.right = 0.60;
  settings.temp = c.temp;
  settings.latency = c.latency;
  // Without noise the largest left sample is the click itself.
  settings.noise = 0;
  wave::bench::Configure(settings);
  const double expected = wave::bench::DelayFrames(settings, c.left, 44100);

  In = new TAudioIn(nullptr);
  Out = new TAudioOut(nullptr);
  Configure(In);
  Configure(Out);
  Recording recording;
  In->SetOnBufferFilled(RecordInto(&recording));
  uint32_t sequence = 0;
  Out->SetOnFillBuffer([&sequence](void* buffer, int32_t& size) {
    WriteClick(buffer, size, sequence++);
    return true;
  });
  // No Advance comes between the two launches, so neither stream gets a head start that would
  // shift the click.
  ASSERT_TRUE(In->Launch(&In)) << In->FailureText;
  ASSERT_TRUE(Out->Launch(&Out)) << Out->FailureText;

  constexpr int kBuffers = 12;
  for (int i = 0; i < kBuffers; ++i) wave::bench::Advance(kFrames);
  DeliverDue();
  ASSERT_GE(recording.buffers, kBuffers - 1);
  EXPECT_EQ(recording.badSizes, 0);
  EXPECT_EQ(Out->ReturnedCount, recording.buffers);

  for (int b = 0; b < recording.buffers; ++b) {
    SCOPED_TRACE(b);
    // Only valid while each buffer added exactly kFrames samples: buffer 2 starts at 2 * 4096 =
    // 8192.
    const int16_t* left = recording.left.data() + b * kFrames;
    int peak = 0;
    for (int i = 1; i < kFrames; ++i) {
      // The comparison is signed, so the click's negative half cannot win, and the earliest of
      // equal maxima is kept.
      if (left[i] > left[peak]) peak = i;
    }
    // In a silent buffer peak would stay 0, an index that could pass for a short delay.
    EXPECT_GT(left[peak], 1000);
    // The expected delay can be fractional: 41.6 accepts a peak at 41 or 42.
    EXPECT_LT(std::abs(peak - expected), 1.0) << "peak " << peak << ", expected " << expected;
  }
  In->HaltNow();
  Out->HaltNow();
}

INSTANTIATE_TEST_SUITE_P(Distances, BenchRoundTrip,
                         testing::Values(BenchCase{0.10, 20, 0}, BenchCase{0.25, 0, 7},
                                         BenchCase{0.50, 35, 100}, BenchCase{1.20, -10, 3}));

}  // namespace

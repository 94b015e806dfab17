// Playback and recording together: a click at the start of every played buffer
// comes back in every recorded buffer at the index the acoustics predict, on the
// simulated bench and through the sound server's null sink.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace {

constexpr int kFrames = 4096;
constexpr int32_t kBytes = kFrames * 4;

void Configure(TAudioIO* io) {
  io->SetBufferSize(kBytes);
  io->SetFrameRate(44100);
  io->SetStereo(true);
  io->SetWaveDevice(0);
}

// Writes the click into the left channel: +full scale at frame 0, -full scale
// at frame 2. The right channel carries `sequence` as 16 bits of +-half scale at
// frames 64, 72, ..., 184, so that a recording can tell the buffers apart.
void WriteClick(void* buffer, int32_t size, uint32_t sequence) {
  auto* samples = static_cast<int16_t*>(buffer);
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  samples[0] = 32767;
  samples[4] = -32767;
  for (int bit = 0; bit < 16; ++bit) {
    samples[2 * (64 + 8 * bit) + 1] = (sequence >> bit & 1) ? 16000 : -16000;
  }
}

void DeliverDue() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Recording {
  std::vector<int16_t> left;
  std::vector<int16_t> right;
  int buffers = 0;
  int badSizes = 0;
};

TBufferEvent RecordInto(Recording* recording) {
  return [recording](void* buffer, int32_t& size) {
    if (size != kBytes) ++recording->badSizes;
    const auto* samples = static_cast<const int16_t*>(buffer);
    for (int i = 0; i < size / 4; ++i) {
      recording->left.push_back(samples[2 * i]);
      recording->right.push_back(samples[2 * i + 1]);
    }
    ++recording->buffers;
    return true;
  };
}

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
    wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
  }
  void TearDown() override {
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
    const int16_t* left = recording.left.data() + b * kFrames;
    int peak = 0;
    for (int i = 1; i < kFrames; ++i) {
      if (left[i] > left[peak]) peak = i;
    }
    EXPECT_GT(left[peak], 1000);
    EXPECT_LT(std::abs(peak - expected), 1.0) << "peak " << peak << ", expected " << expected;
  }
  In->HaltNow();
  Out->HaltNow();
}

INSTANTIATE_TEST_SUITE_P(Distances, BenchRoundTrip,
                         testing::Values(BenchCase{0.10, 20, 0}, BenchCase{0.25, 0, 7},
                                         BenchCase{0.50, 35, 100}, BenchCase{1.20, -10, 3}));

// ---- Through the sound server ------------------------------------------------------

TEST(PortAudioRoundTrip, FiftyClicksComeBackAtAConstantIndexNoneLostOrRepeated) {
  const bool required = std::getenv("ZERDAK_REQUIRE_PULSE") &&
                        std::string(std::getenv("ZERDAK_REQUIRE_PULSE")) == "1";
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::PortAudio));
  TAudioIn* In = new TAudioIn(nullptr);
  TAudioOut* Out = new TAudioOut(nullptr);
  Configure(In);
  Configure(Out);
  Recording recording;
  In->SetOnBufferFilled(RecordInto(&recording));
  uint32_t sequence = 0;
  Out->SetOnFillBuffer([&sequence](void* buffer, int32_t& size) {
    WriteClick(buffer, size, sequence++);
    return true;
  });
  const auto cleanUp = [&] {
    In->HaltNow();
    Out->HaltNow();
    DeliverDue();
    delete Out;
    delete In;
    DeliverDue();
  };
  if (!In->Launch(&In)) {
    const std::string why = In->FailureText;
    cleanUp();
    if (required) FAIL() << "no recording device: " << why;
    GTEST_SKIP() << "no sound server answers (" << why << ")";
  }
  if (!Out->Launch(&Out)) {
    const std::string why = Out->FailureText;
    cleanUp();
    FAIL() << "playback failed: " << why;
  }

  // Clicks found so far: position in the recording and the sequence number.
  struct Click {
    std::size_t at;
    uint32_t sequence;
  };
  std::vector<Click> clicks;
  std::size_t scanned = 0;
  const auto scan = [&] {
    const std::vector<int16_t>& l = recording.left;
    const std::vector<int16_t>& r = recording.right;
    const std::size_t need = 64 + 8 * 15 + 1;
    while (scanned + need < l.size()) {
      const std::size_t i = scanned++;
      if (l[i] > 16000 && l[i + 2] < -16000 && (i == 0 || l[i - 1] < 8000)) {
        uint32_t value = 0;
        for (int bit = 0; bit < 16; ++bit) {
          if (r[i + 64 + 8 * bit] > 0) value |= 1u << bit;
        }
        clicks.push_back({i, value});
      }
    }
  };

  // The first stream after an idle sink can stall for a while.
  QElapsedTimer timer;
  timer.start();
  while (clicks.size() < 55 && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    scan();
  }
  cleanUp();
  ASSERT_GE(clicks.size(), 51u) << "recorded " << recording.buffers << " buffers in "
                                << timer.elapsed() << " ms";
  EXPECT_EQ(recording.badSizes, 0);
  // The clicks of 50 consecutive buffers, from the second one found on (the
  // first may come from a stream that was still settling).
  const std::size_t first = 1;
  for (std::size_t k = first + 1; k < first + 51 && k < clicks.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(clicks[k].at - clicks[k - 1].at, static_cast<std::size_t>(kFrames));
    EXPECT_EQ(clicks[k].sequence, clicks[k - 1].sequence + 1);
    EXPECT_EQ(clicks[k].at % kFrames, clicks[first].at % kFrames);
  }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on the simulated room, streamed through the wave layer on its manual
// clock as the window streams it: the room's exact answers come out, and its
// drifting clock and mono input raise their warnings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <vector>

#include "measure/Measure.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace measure {
namespace {

constexpr int kFrames = 4096;
constexpr double kRate = 44100;

// Plays the click (+full scale, 0, -full scale on the left output) at the start of
// every buffer, and hands every recorded buffer to the engine.
class StreamedRun : public QObject {
 public:
  Engine engine;

  void Stream(const wave::bench::Settings& settings, int buffers) {
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Bench));
    wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
    wave::bench::Configure(settings);
    wave::WAVEFORMATEX f;
    f.wFormatTag = wave::WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.wBitsPerSample = 16;
    f.nSamplesPerSec = 44100;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 176400;
    ASSERT_EQ(wave::waveOutOpen(&out_, 0, &f, this, 0, wave::CALLBACK_WINDOW), 0u);
    ASSERT_EQ(wave::waveInOpen(&in_, 0, &f, this, 0, wave::CALLBACK_WINDOW), 0u);
    std::vector<std::vector<int16_t>> play(4, std::vector<int16_t>(2 * kFrames, 0));
    std::vector<std::vector<int16_t>> rec(4, std::vector<int16_t>(2 * kFrames, 0));
    std::vector<wave::WAVEHDR> playHeaders(4), recHeaders(4);
    for (int i = 0; i < 4; ++i) {
      play[i][0] = 32767;
      play[i][4] = -32767;
      playHeaders[i].lpData = reinterpret_cast<char*>(play[i].data());
      playHeaders[i].dwBufferLength = kFrames * 4;
      recHeaders[i].lpData = reinterpret_cast<char*>(rec[i].data());
      recHeaders[i].dwBufferLength = kFrames * 4;
      wave::waveOutPrepareHeader(out_, &playHeaders[i], wave::kWaveHdrSize);
      wave::waveInPrepareHeader(in_, &recHeaders[i], wave::kWaveHdrSize);
      wave::waveInAddBuffer(in_, &recHeaders[i], wave::kWaveHdrSize);
    }
    wave::waveInStart(in_);
    for (int i = 0; i < 4; ++i) wave::waveOutWrite(out_, &playHeaders[i], wave::kWaveHdrSize);
    wanted_ = buffers;
    while (recorded_ < wanted_) wave::bench::Advance(kFrames);
    closing_ = true;
    wave::waveOutReset(out_);
    wave::waveInReset(in_);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(wave::waveOutClose(out_), 0u);
    EXPECT_EQ(wave::waveInClose(in_), 0u);
    QCoreApplication::sendPostedEvents();
  }

 protected:
  bool event(QEvent* e) override {
    auto* w = dynamic_cast<wave::WaveEvent*>(e);
    if (w == nullptr) return QObject::event(e);
    if (closing_) return true;
    if (w->Message() == wave::MM_WOM_DONE)
      wave::waveOutWrite(out_, w->Header(), wave::kWaveHdrSize);
    if (w->Message() == wave::MM_WIM_DATA) {
      if (recorded_++ < wanted_)
        engine.Analyse(reinterpret_cast<const int16_t*>(w->Header()->lpData),
                       w->Header()->dwBytesRecorded / 4);
      wave::waveInAddBuffer(in_, w->Header(), wave::kWaveHdrSize);
    }
    return true;
  }

 private:
  wave::HWAVEOUT out_ = nullptr;
  wave::HWAVEIN in_ = nullptr;
  int wanted_ = 0, recorded_ = 0;
  bool closing_ = false;
};

TEST(BenchRun, TheRoomsDelayComesOutWithEchoesGainsAndALoudspeaker) {
  wave::bench::Settings s;
  s.response = wave::bench::Response::Speaker;
  s.left = 0.25;
  s.right = 0.61;
  s.gainRight = 1.0 / 3;
  s.wall = 0.8;
  s.noise = 0.0005;
  StreamedRun run;
  run.Stream(s, 40);
  const RunSummary summary = run.engine.Summarise();
  EXPECT_EQ(summary.accepted, 40);
  EXPECT_EQ(summary.warnings, kNoWarning);
  const double exact = wave::bench::LeftToRightFrames(s, kRate) / kRate * 1000;
  EXPECT_NEAR(summary.delay.mean, exact, 0.0003) << "within 0.3 us";
  EXPECT_LT(summary.delay.std, 0.001);
  // The arrivals differ by the delay too, as both microphones hear one shape.
  EXPECT_NEAR(summary.right.mean - summary.left.mean, exact, 0.0005);
}

TEST(BenchRun, ADriftingPlaybackClockAndAMonoInputAreReported) {
  wave::bench::Settings s;
  s.response = wave::bench::Response::Speaker;
  s.driftPpm = 100;
  s.noise = 0.0005;
  StreamedRun drifting;
  drifting.Stream(s, 40);
  RunSummary summary = drifting.engine.Summarise();
  ASSERT_TRUE(summary.driftValid);
  EXPECT_NEAR(summary.driftPpm, 100, 2);
  EXPECT_TRUE(summary.warnings & kClockDrift);
  EXPECT_NEAR(summary.delay.mean, wave::bench::LeftToRightFrames(s, kRate) / kRate * 1000, 0.0003);

  s.driftPpm = 0;
  s.mono = true;
  StreamedRun mono;
  mono.Stream(s, 10);
  summary = mono.engine.Summarise();
  EXPECT_EQ(summary.warnings, kIdenticalChannels);
  EXPECT_NEAR(summary.delay.mean, 0.0, 1e-9);
}

}  // namespace
}  // namespace measure

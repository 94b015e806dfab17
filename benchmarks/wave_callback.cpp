// SPDX-License-Identifier: GPL-3.0-or-later
// What the device thread spends per buffer of 4096 stereo 16-bit frames: the
// playback and recording callbacks of the common layer (what PortAudio's
// callback runs), and the simulated room that feeds them on the bench.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>
#include <vector>

#include "platform/wave/Bench.h"
#include "platform/wave/Device.h"
#include "platform/wave/Wave.h"

namespace {

constexpr int kFrames = 4096;
constexpr int kBuffers = 32;

struct Buffers {
  std::vector<std::vector<char>> data;
  std::vector<wave::WAVEHDR> headers;
  Buffers() : data(kBuffers, std::vector<char>(kFrames * 4, 1)), headers(kBuffers) {
    for (int i = 0; i < kBuffers; ++i) {
      headers[i].lpData = data[i].data();
      headers[i].dwBufferLength = kFrames * 4;
    }
  }
};

// One playback callback that plays one whole buffer and hands it back.
void BM_PlaybackCallbackPerBuffer(benchmark::State& state) {
  wave::SelectBackend(wave::Backend::Bench);
  wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
  QObject sink;
  constexpr wave::WAVEFORMATEX f = wave::Pcm(2, 16, 44100);
  wave::HWAVEOUT h = nullptr;
  wave::waveOutOpen(&h, 0, &f, &sink, 0, wave::CALLBACK_WINDOW);
  Buffers b;
  for (auto& hdr : b.headers) wave::waveOutPrepareHeader(h, &hdr, wave::kWaveHdrSize);
  std::vector<uint8_t> out(kFrames * 4);
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      h->DrainDone();
      QCoreApplication::sendPostedEvents();
      for (auto& hdr : b.headers) wave::waveOutWrite(h, &hdr, wave::kWaveHdrSize);
      left = kBuffers;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(h->Render(out.data(), kFrames));
    --left;
  }
  wave::waveOutReset(h);
  wave::waveOutClose(h);
  QCoreApplication::sendPostedEvents();
}
BENCHMARK(BM_PlaybackCallbackPerBuffer);

// One recording callback that fills one whole buffer and hands it back.
void BM_RecordingCallbackPerBuffer(benchmark::State& state) {
  wave::SelectBackend(wave::Backend::Bench);
  wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
  QObject sink;
  constexpr wave::WAVEFORMATEX f = wave::Pcm(2, 16, 44100);
  wave::HWAVEIN h = nullptr;
  wave::waveInOpen(&h, 0, &f, &sink, 0, wave::CALLBACK_WINDOW);
  Buffers b;
  for (auto& hdr : b.headers) wave::waveInPrepareHeader(h, &hdr, wave::kWaveHdrSize);
  wave::waveInStart(h);
  std::vector<uint8_t> in(kFrames * 4, 7);
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      h->DrainDone();
      QCoreApplication::sendPostedEvents();
      for (auto& hdr : b.headers) wave::waveInAddBuffer(h, &hdr, wave::kWaveHdrSize);
      left = kBuffers;
      state.ResumeTiming();
    }
    h->Capture(in.data(), kFrames);
    --left;
  }
  wave::waveInReset(h);
  wave::waveInClose(h);
  QCoreApplication::sendPostedEvents();
}
BENCHMARK(BM_RecordingCallbackPerBuffer);

// Requeues every buffer as its notification arrives.
class Requeue : public QObject {
 public:
  wave::HWAVEOUT out = nullptr;
  wave::HWAVEIN in = nullptr;

 protected:
  bool event(QEvent* e) override {
    if (auto* w = dynamic_cast<wave::WaveEvent*>(e)) {
      if (w->Message() == wave::MM_WOM_DONE) wave::waveOutWrite(out, w->Header(), 32);
      if (w->Message() == wave::MM_WIM_DATA) wave::waveInAddBuffer(in, w->Header(), 32);
      return true;
    }
    return QObject::event(e);
  }
};

// The whole bench for one buffer's time: the room (speaker, two fractionally
// delayed microphones, noise), both callbacks and the notifications.
void BM_BenchRoomPerBuffer(benchmark::State& state) {
  wave::SelectBackend(wave::Backend::Bench);
  wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
  Requeue r;
  constexpr wave::WAVEFORMATEX f = wave::Pcm(2, 16, 44100);
  wave::waveOutOpen(&r.out, 0, &f, &r, 0, wave::CALLBACK_WINDOW);
  wave::waveInOpen(&r.in, 0, &f, &r, 0, wave::CALLBACK_WINDOW);
  Buffers play, rec;
  for (int i = 0; i < 4; ++i) {
    wave::waveOutPrepareHeader(r.out, &play.headers[i], 32);
    wave::waveInPrepareHeader(r.in, &rec.headers[i], 32);
    wave::waveInAddBuffer(r.in, &rec.headers[i], 32);
  }
  wave::waveInStart(r.in);
  for (int i = 0; i < 4; ++i) wave::waveOutWrite(r.out, &play.headers[i], 32);
  for (auto _ : state) wave::bench::Advance(kFrames);
  wave::waveOutReset(r.out);
  wave::waveInReset(r.in);
  wave::waveOutClose(r.out);
  wave::waveInClose(r.in);
  QCoreApplication::sendPostedEvents();
}
BENCHMARK(BM_BenchRoomPerBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchRecording.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "WaveTestSupport.h"
#include "measure/Pi.h"
#include "platform/wave/Wave.h"

namespace wave::test {

std::vector<int16_t> Record(const bench::Settings& settings, int buffers, bool sharp) {
  EXPECT_TRUE(SelectBackend(Backend::Bench));
  bench::SetClockMode(bench::ClockMode::Manual);
  bench::Configure(settings);
  Receiver r;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  HWAVEOUT out = nullptr;
  HWAVEIN in = nullptr;
  EXPECT_EQ(waveOutOpen(&out, 0, &f, &r, 0, CALLBACK_WINDOW), 0u);
  EXPECT_EQ(waveInOpen(&in, 0, &f, &r, 0, CALLBACK_WINDOW), 0u);
  BufferSet play(buffers, kFrames * 4), rec(buffers, kFrames * 4);
  for (int b = 0; b < buffers; ++b) {
    for (int i = 0; i < 41; ++i) {
      const double v = sharp ? (i == 0 ? 16000 : 0) : 16000 * std::exp(-(i - 20) * (i - 20) / 8.0);
      play.Samples(b)[2 * i] = int16_t(std::lrint(v));
    }
    EXPECT_EQ(waveOutPrepareHeader(out, play[b], kWaveHdrSize), 0u);
    EXPECT_EQ(waveInPrepareHeader(in, rec[b], kWaveHdrSize), 0u);
    EXPECT_EQ(waveInAddBuffer(in, rec[b], kWaveHdrSize), 0u);
  }
  EXPECT_EQ(waveInStart(in), 0u);
  for (int b = 0; b < buffers; ++b) EXPECT_EQ(waveOutWrite(out, play[b], kWaveHdrSize), 0u);
  bench::Advance(int64_t{kFrames} * buffers);
  std::vector<int16_t> samples;
  for (int b = 0; b < buffers; ++b)
    samples.insert(samples.end(), rec.Samples(b), rec.Samples(b) + 2 * kFrames);
  waveOutReset(out);
  waveInReset(in);
  waveOutClose(out);
  waveInClose(in);
  QCoreApplication::sendPostedEvents();
  return samples;
}

double At(const std::vector<int16_t>& s, int c, double t) {
  double sum = 0;
  const int centre = int(std::floor(t));
  for (int n = std::max(0, centre - 48); n <= std::min<int>(s.size() / 2 - 1, centre + 48); ++n) {
    const double u = t - n;
    sum += s[2 * n + c] * (u == 0 ? 1.0 : std::sin(measure::kPi * u) / (measure::kPi * u));
  }
  return sum / 32768.0;
}

double PeakNear(const std::vector<int16_t>& s, int c, double guess) {
  int best = int(guess);
  for (int n = int(guess) - 3; n <= int(guess) + 3; ++n)
    if (At(s, c, n) > At(s, c, best)) best = n;
  double a = best - 1.0, b = best + 1.0;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 60; ++i) {
    const double x = b - g * (b - a), y = a + g * (b - a);
    (At(s, c, x) > At(s, c, y) ? b : a) = At(s, c, x) > At(s, c, y) ? y : x;
  }
  return (a + b) / 2;
}

}  // namespace wave::test

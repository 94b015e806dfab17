// SPDX-License-Identifier: GPL-3.0-or-later
// The wave layer on the simulated bench, driven by its manual clock: buffer
// order, notifications, reset, close, stale handles, header checks, and the
// acoustics of the room (delay to a fraction of a frame, level, noise).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "WaveTestSupport.h"
#include "measure/Pi.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace wave {
namespace {

using test::BufferSet;
using test::Note;
using test::Receiver;

class BenchLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SelectBackend(Backend::Bench));
    bench::SetClockMode(bench::ClockMode::Manual);
    ASSERT_EQ(bench::CurrentClockMode(), bench::ClockMode::Manual);
    bench::Settings quiet;
    quiet.noise = 0;
    bench::Configure(quiet);
  }
  void TearDown() override { CloseAll(); }

  void CloseAll() {
    for (HWAVEOUT h : outs_) {
      waveOutReset(h);
      waveOutClose(h);
    }
    for (HWAVEIN h : ins_) {
      waveInReset(h);
      waveInClose(h);
    }
    outs_.clear();
    ins_.clear();
    QCoreApplication::sendPostedEvents();
  }

  HWAVEOUT OpenOut(Receiver* r, const WAVEFORMATEX& f = Pcm(2, 16, 44100)) {
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, 0, &f, r, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    outs_.push_back(h);
    return h;
  }
  HWAVEIN OpenIn(Receiver* r, const WAVEFORMATEX& f = Pcm(2, 16, 44100)) {
    HWAVEIN h = nullptr;
    EXPECT_EQ(waveInOpen(&h, 0, &f, r, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    ins_.push_back(h);
    return h;
  }
  MMRESULT CloseOut(HWAVEOUT h) {
    const MMRESULT r = waveOutClose(h);
    if (r == MMSYSERR_NOERROR) outs_.erase(std::find(outs_.begin(), outs_.end(), h));
    return r;
  }
  MMRESULT CloseIn(HWAVEIN h) {
    const MMRESULT r = waveInClose(h);
    if (r == MMSYSERR_NOERROR) ins_.erase(std::find(ins_.begin(), ins_.end(), h));
    return r;
  }

  // Plays `click` from frame 0 of the left output channel and records both
  // microphones for `frames` frames; returns input channel `channel`.
  std::vector<double> Record(const std::vector<int16_t>& click, uint32_t rate, int frames,
                             int channel) {
    Receiver r;
    HWAVEOUT out = OpenOut(&r, Pcm(2, 16, rate));
    HWAVEIN in = OpenIn(&r, Pcm(2, 16, rate));
    BufferSet play(1, frames * 4), rec(1, frames * 4);
    for (size_t i = 0; i < click.size(); ++i) play.Samples(0)[2 * i] = click[i];
    EXPECT_EQ(waveInPrepareHeader(in, rec[0], kWaveHdrSize), 0u);
    EXPECT_EQ(waveInAddBuffer(in, rec[0], kWaveHdrSize), 0u);
    EXPECT_EQ(waveOutPrepareHeader(out, play[0], kWaveHdrSize), 0u);
    EXPECT_EQ(waveInStart(in), 0u);
    EXPECT_EQ(waveOutWrite(out, play[0], kWaveHdrSize), 0u);
    bench::Advance(frames);
    EXPECT_EQ(r.Count(MM_WIM_DATA), 1);
    std::vector<double> y(frames);
    for (int i = 0; i < frames; ++i) y[i] = rec.Samples(0)[2 * i + channel];
    CloseAll();
    return y;
  }

  std::vector<HWAVEOUT> outs_;
  std::vector<HWAVEIN> ins_;
};

std::vector<WAVEHDR*> Headers(const std::vector<Note>& notes, int message) {
  std::vector<WAVEHDR*> result;
  for (const Note& n : notes) {
    if (n.message == message) result.push_back(n.header);
  }
  return result;
}

TEST_F(BenchLayer, OutputBuffersPlayInWriteOrderWithOneDonePerBuffer) {
  Receiver r;
  HWAVEOUT h = OpenOut(&r);
  BufferSet b(4, 1024 * 4);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(waveOutPrepareHeader(h, b[i], kWaveHdrSize), 0u);
  // Written out of slot order on purpose: the order of writing is what counts.
  const int order[4] = {2, 0, 3, 1};
  for (int i : order) {
    ASSERT_EQ(waveOutWrite(h, b[i], kWaveHdrSize), 0u);
    EXPECT_EQ(b[i]->dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  }
  bench::Advance(1024 * 2);  // the room plays a little ahead of its clock
  ASSERT_GE(r.notes.size(), 3u);
  EXPECT_EQ(r.notes[0].message, MM_WOM_OPEN);
  EXPECT_EQ(r.notes[0].device, static_cast<void*>(h));
  bench::Advance(1024 * 3);
  const std::vector<WAVEHDR*> done = Headers(r.notes, MM_WOM_DONE);
  ASSERT_EQ(done.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(done[i], b[order[i]]) << i;
    EXPECT_EQ(done[i]->dwFlags, WHDR_PREPARED | WHDR_DONE);
  }
  ASSERT_EQ(CloseOut(h), 0u);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(r.notes.back().message, MM_WOM_CLOSE);
}

TEST_F(BenchLayer, InputRecordsOnlyAfterStartAndReturnsFullBuffersInOrder) {
  Receiver r;
  HWAVEIN h = OpenIn(&r);
  BufferSet b(3, 512 * 4);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(waveInPrepareHeader(h, b[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(h, b[i], kWaveHdrSize), 0u);
  }
  bench::Advance(4096);
  EXPECT_EQ(r.Count(MM_WIM_OPEN), 1);
  EXPECT_EQ(r.Count(MM_WIM_DATA), 0) << "buffers added before start wait";
  ASSERT_EQ(waveInStart(h), 0u);
  bench::Advance(512 * 3);
  const std::vector<WAVEHDR*> data = Headers(r.notes, MM_WIM_DATA);
  ASSERT_EQ(data.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data[i], b[i]);
    EXPECT_EQ(data[i]->dwBytesRecorded, 512u * 4);
    EXPECT_EQ(data[i]->dwFlags, WHDR_PREPARED | WHDR_DONE);
  }
  DeviceStats stats;
  ASSERT_EQ(waveInGetStats(h, &stats), 0u);
  EXPECT_EQ(stats.droppedFrames, 0u);
  bench::Advance(100);  // started, but no buffer left: those frames are lost
  ASSERT_EQ(waveInGetStats(h, &stats), 0u);
  EXPECT_EQ(stats.droppedFrames, 100u);
}

TEST_F(BenchLayer, OutputResetGivesBackEveryQueuedBufferInOrder) {
  Receiver r;
  HWAVEOUT h = OpenOut(&r);
  BufferSet b(4, 1000 * 4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(waveOutPrepareHeader(h, b[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveOutWrite(h, b[i], kWaveHdrSize), 0u);
  }
  bench::Advance(1500);  // the first buffer is done, the second half played
  ASSERT_EQ(r.Count(MM_WOM_DONE), 1);
  EXPECT_EQ(CloseOut(h), WAVERR_STILLPLAYING);
  ASSERT_EQ(waveOutReset(h), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i]->dwFlags & WHDR_INQUEUE, 0u);
  QCoreApplication::sendPostedEvents();
  const std::vector<WAVEHDR*> done = Headers(r.notes, MM_WOM_DONE);
  ASSERT_EQ(done.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(done[i], b[i]);
  // The device goes on working after a reset.
  ASSERT_EQ(waveOutWrite(h, b[0], kWaveHdrSize), 0u);
  bench::Advance(1100);
  EXPECT_EQ(r.Count(MM_WOM_DONE), 5);
}

TEST_F(BenchLayer, InputResetReturnsPartlyRecordedBufferAndStopsRecording) {
  Receiver r;
  HWAVEIN h = OpenIn(&r);
  BufferSet b(3, 1000 * 4);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(waveInPrepareHeader(h, b[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(h, b[i], kWaveHdrSize), 0u);
  }
  ASSERT_EQ(waveInStart(h), 0u);
  bench::Advance(1256);  // one buffer full, 256 frames into the second
  ASSERT_EQ(r.Count(MM_WIM_DATA), 1);
  // Unpreparing a queued buffer is refused; closing with buffers queued too.
  EXPECT_EQ(waveInUnprepareHeader(h, b[1], kWaveHdrSize), WAVERR_STILLPLAYING);
  EXPECT_EQ(CloseIn(h), WAVERR_STILLPLAYING);
  ASSERT_EQ(waveInReset(h), 0u);
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(r.Count(MM_WIM_DATA), 3);
  EXPECT_EQ(r.notes[2].header, b[1]);
  EXPECT_EQ(r.notes[2].bytesRecorded, 256u * 4);
  EXPECT_EQ(r.notes[3].header, b[2]);
  EXPECT_EQ(r.notes[3].bytesRecorded, 0u);
  // After the reset the device no longer records until started again.
  ASSERT_EQ(waveInAddBuffer(h, b[0], kWaveHdrSize), 0u);
  bench::Advance(2000);
  EXPECT_EQ(r.Count(MM_WIM_DATA), 3);
  ASSERT_EQ(waveInStart(h), 0u);
  bench::Advance(1000);
  EXPECT_EQ(r.Count(MM_WIM_DATA), 4);
}

TEST_F(BenchLayer, CloseComesLastAndNothingFollowsIt) {
  Receiver r;
  HWAVEOUT out = OpenOut(&r);
  HWAVEIN in = OpenIn(&r);
  BufferSet b(2, 256 * 4);
  BufferSet c(2, 256 * 4);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(waveOutPrepareHeader(out, b[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveOutWrite(out, b[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInPrepareHeader(in, c[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(in, c[i], kWaveHdrSize), 0u);
  }
  ASSERT_EQ(waveInStart(in), 0u);
  // Reset and close before any event has been delivered: the returned buffers'
  // notifications must still come before the close notification.
  ASSERT_EQ(waveOutReset(out), 0u);
  ASSERT_EQ(waveInReset(in), 0u);
  ASSERT_EQ(CloseOut(out), 0u);
  ASSERT_EQ(CloseIn(in), 0u);
  bench::Advance(4096);
  QCoreApplication::processEvents();
  const std::vector<int> expected = {MM_WOM_OPEN, MM_WIM_OPEN, MM_WOM_DONE,  MM_WOM_DONE,
                                     MM_WIM_DATA, MM_WIM_DATA, MM_WOM_CLOSE, MM_WIM_CLOSE};
  std::vector<int> got;
  for (const Note& n : r.notes) got.push_back(n.message);
  EXPECT_EQ(got, expected);
}

TEST_F(BenchLayer, StaleHandlesAreRefused) {
  Receiver r;
  HWAVEOUT out = OpenOut(&r);
  HWAVEIN in = OpenIn(&r);
  ASSERT_EQ(CloseOut(out), 0u);
  ASSERT_EQ(CloseIn(in), 0u);
  BufferSet b(1, 64);
  DeviceStats stats;
  EXPECT_EQ(waveOutPrepareHeader(out, b[0], kWaveHdrSize), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutWrite(out, b[0], kWaveHdrSize), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutUnprepareHeader(out, b[0], kWaveHdrSize), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutPause(out), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutRestart(out), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutReset(out), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutGetStats(out, &stats), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInPrepareHeader(in, b[0], kWaveHdrSize), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInAddBuffer(in, b[0], kWaveHdrSize), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInStart(in), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInReset(in), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(in), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(nullptr), MMSYSERR_INVALHANDLE);
  // An output handle is not an input handle.
  HWAVEOUT live = OpenOut(&r);
  EXPECT_EQ(waveInStart(reinterpret_cast<HWAVEIN>(live)), MMSYSERR_INVALHANDLE);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(r.Count(MM_WOM_CLOSE), 1);
  EXPECT_EQ(r.Count(MM_WIM_CLOSE), 1);
}

TEST_F(BenchLayer, HeaderChecks) {
  Receiver r;
  HWAVEOUT h = OpenOut(&r);
  BufferSet b(1, 4096);
  WAVEHDR* hdr = b[0];
  EXPECT_EQ(waveOutWrite(h, hdr, kWaveHdrSize), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutPrepareHeader(h, hdr, kWaveHdrSize - 1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutPrepareHeader(h, nullptr, kWaveHdrSize), MMSYSERR_INVALPARAM);
  hdr->dwBufferLength = 0;
  EXPECT_EQ(waveOutPrepareHeader(h, hdr, kWaveHdrSize), MMSYSERR_INVALPARAM);
  hdr->dwBufferLength = 4096;
  ASSERT_EQ(waveOutPrepareHeader(h, hdr, kWaveHdrSize), 0u);
  EXPECT_EQ(hdr->dwFlags, WHDR_PREPARED);
  EXPECT_EQ(waveOutWrite(h, hdr, kWaveHdrSize + 1), MMSYSERR_INVALPARAM);
  hdr->dwBufferLength = 0;
  EXPECT_EQ(waveOutWrite(h, hdr, kWaveHdrSize), MMSYSERR_INVALPARAM);
  hdr->dwBufferLength = 4096;
  ASSERT_EQ(waveOutWrite(h, hdr, kWaveHdrSize), 0u);
  EXPECT_EQ(waveOutWrite(h, hdr, kWaveHdrSize), WAVERR_STILLPLAYING) << "already queued";
  EXPECT_EQ(waveOutUnprepareHeader(h, hdr, kWaveHdrSize), WAVERR_STILLPLAYING);
  bench::Advance(1024);
  EXPECT_EQ(r.Count(MM_WOM_DONE), 1) << "the second write must not have queued it twice";
  ASSERT_EQ(waveOutUnprepareHeader(h, hdr, kWaveHdrSize), 0u);
  EXPECT_EQ(hdr->dwFlags & WHDR_PREPARED, 0u);
  EXPECT_EQ(waveOutWrite(h, hdr, kWaveHdrSize), WAVERR_UNPREPARED);
}

TEST_F(BenchLayer, OpenChecksDeviceNumberAndFormat) {
  Receiver r;
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  EXPECT_EQ(waveInGetNumDevs(), 1u);
  HWAVEOUT h = nullptr;
  WAVEFORMATEX f = Pcm(2, 16, 44100);
  EXPECT_EQ(waveOutOpen(&h, 1, &f, &r, 0, CALLBACK_WINDOW), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutOpen(&h, 0, nullptr, &r, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutOpen(nullptr, 0, &f, &r, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
  struct Bad {
    const char* what;
    WAVEFORMATEX format;
  };
  std::vector<Bad> bad = {{"three channels", Pcm(3, 16, 44100)},
                          {"24 bits", Pcm(2, 24, 44100)},
                          {"no channels", Pcm(0, 16, 44100)},
                          {"rate 0", Pcm(2, 16, 0)},
                          {"rate too high", Pcm(2, 16, 400000)}};
  bad.push_back({"block align", Pcm(2, 16, 44100)});
  bad.back().format.nBlockAlign = 2;
  bad.push_back({"not PCM", Pcm(2, 16, 44100)});
  bad.back().format.wFormatTag = 3;
  for (const Bad& b : bad) {
    EXPECT_EQ(waveOutOpen(&h, 0, &b.format, &r, 0, 0), WAVERR_BADFORMAT) << b.what;
    EXPECT_EQ(waveInOpen(reinterpret_cast<HWAVEIN*>(&h), 0, &b.format, &r, 0, 0), WAVERR_BADFORMAT)
        << b.what;
  }
  // Every device open at once runs on one clock, so it shares one frame rate.
  OpenOut(&r, Pcm(2, 16, 48000));
  HWAVEIN in = nullptr;
  const WAVEFORMATEX other = Pcm(2, 16, 44100);
  EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &other, &r, 0, 0), WAVERR_BADFORMAT);
  OpenIn(&r, Pcm(1, 8, 48000));
  EXPECT_FALSE(SelectBackend(Backend::Bench)) << "refused while devices are open";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(r.Count(MM_WOM_OPEN), 1);
  EXPECT_EQ(r.Count(MM_WIM_OPEN), 1);
}

TEST_F(BenchLayer, PausedOutputHoldsItsBuffers) {
  Receiver r;
  HWAVEOUT h = OpenOut(&r);
  BufferSet b(2, 512 * 4);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(waveOutPrepareHeader(h, b[i], kWaveHdrSize), 0u);
  ASSERT_EQ(waveOutPause(h), 0u);
  ASSERT_EQ(waveOutWrite(h, b[0], kWaveHdrSize), 0u);
  ASSERT_EQ(waveOutWrite(h, b[1], kWaveHdrSize), 0u);
  bench::Advance(5000);
  EXPECT_EQ(r.Count(MM_WOM_DONE), 0);
  ASSERT_EQ(waveOutRestart(h), 0u);
  bench::Advance(600);
  EXPECT_EQ(r.Count(MM_WOM_DONE), 1);
  bench::Advance(600);
  EXPECT_EQ(r.Count(MM_WOM_DONE), 2);
}

TEST(WaveErrorText, EveryCodeHasItsOwnTextAndLongTextsAreCut) {
  std::vector<std::string> texts;
  for (MMRESULT code = MMSYSERR_NOERROR; code <= MMSYSERR_NOTANSWERING; ++code) {
    char text[256];
    ASSERT_EQ(waveOutGetErrorTextA(code, text, sizeof text), 0u);
    ASSERT_GT(std::strlen(text), 10u) << code;
    char in[256];
    ASSERT_EQ(waveInGetErrorTextA(code, in, sizeof in), 0u);
    EXPECT_STREQ(text, in);
    for (const std::string& t : texts) EXPECT_NE(t, text) << code;
    texts.push_back(text);
  }
  char text[256];
  ASSERT_EQ(waveOutGetErrorTextA(99, text, sizeof text), 0u);
  EXPECT_STREQ(text, "Unknown wave error 99");
  char small[8];
  std::memset(small, 'x', sizeof small);
  ASSERT_EQ(waveOutGetErrorTextA(MMSYSERR_ALLOCATED, small, sizeof small), 0u);
  EXPECT_EQ(std::string(small), texts[MMSYSERR_ALLOCATED].substr(0, 7));
  char one[1] = {'x'};
  ASSERT_EQ(waveInGetErrorTextA(MMSYSERR_ALLOCATED, one, 1), 0u);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(waveInGetErrorTextA(MMSYSERR_ALLOCATED, nullptr, 10), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInGetErrorTextA(MMSYSERR_ALLOCATED, one, 0), MMSYSERR_INVALPARAM);
}

// ---- Acoustics ---------------------------------------------------------------------

// The band-limited reconstruction of `y` at `tau`.
double Reconstruct(const std::vector<double>& y, double tau) {
  double sum = 0;
  const int centre = static_cast<int>(std::floor(tau));
  for (int n = std::max(0, centre - 48); n <= std::min<int>(y.size() - 1, centre + 48); ++n) {
    const double u = tau - n;
    sum += y[n] * (u == 0 ? 1.0 : std::sin(measure::kPi * u) / (measure::kPi * u));
  }
  return sum;
}

// Position of the maximum of the reconstructed pulse, to a small fraction of a
// frame: golden-section search around the largest sample.
double PeakPosition(const std::vector<double>& y) {
  int best = 0;
  for (size_t i = 1; i < y.size(); ++i) {
    if (y[i] > y[best]) best = static_cast<int>(i);
  }
  double a = best - 1.0, b = best + 1.0;
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), d = a + g * (b - a);
  for (int i = 0; i < 60; ++i) {
    if (Reconstruct(y, c) > Reconstruct(y, d)) {
      b = d;
    } else {
      a = c;
    }
    c = b - g * (b - a);
    d = a + g * (b - a);
  }
  return (a + b) / 2;
}

struct Room {
  double left, right, temp;
  int latency;
  uint32_t rate;
  double leftFrames, rightFrames;  // where the click is heard, worked out by hand
};

class BenchClick : public BenchLayer, public ::testing::WithParamInterface<Room> {};

// A smooth click (a Gaussian pulse of 2 frames' width centred on frame 20) lies
// well inside the band that the room's interpolator passes unchanged, so its peak
// can be located to a hundredth of a frame. A one-sample click loses a little of
// its top octave in the interpolator: its peak is found to a few hundredths.
TEST_P(BenchClick, ArrivesAfterLatencyPlusDistanceOverSpeedOfSound) {
  const Room room = GetParam();
  bench::Settings s;
  s.left = room.left;
  s.right = room.right;
  s.temp = room.temp;
  s.latency = room.latency;
  s.noise = 0;
  bench::Configure(s);
  std::vector<int16_t> smooth(41);
  for (int i = 0; i < 41; ++i)
    smooth[i] = int16_t(std::lrint(16000 * std::exp(-(i - 20) * (i - 20) / 8.0)));
  for (int channel = 0; channel < 2; ++channel) {
    const double metres = channel == 0 ? room.left : room.right;
    const double expected = channel == 0 ? room.leftFrames : room.rightFrames;
    EXPECT_NEAR(bench::DelayFrames(s, metres, room.rate), expected, 1e-3);
    const double level = 16000 * 0.05 / metres;  // 1/r: half of it at 0.10 m

    const std::vector<double> y = Record(smooth, room.rate, 4096, channel);
    EXPECT_NEAR(PeakPosition(y), 20 + expected, 0.01) << "channel " << channel;
    EXPECT_NEAR(Reconstruct(y, 20 + expected), level, level * 0.005 + 1);

    const std::vector<double> z = Record({16000}, room.rate, 4096, channel);
    EXPECT_NEAR(PeakPosition(z), expected, 0.05) << "channel " << channel;
    EXPECT_NEAR(Reconstruct(z, expected), level, level * 0.06 + 1);
  }
}

// Sound travels (Cramer's formula, dry air) at 331.45 m/s at 0 degrees Celsius,
// 325.32 at -10, 343.36 at 20, 352.00 at 35 and 365.84 at 60; 0.10 m at 20
// degrees are 0.10 / 343.36 s, or 12.844 frames at 44100 frames per second.
INSTANTIATE_TEST_SUITE_P(Rooms, BenchClick,
                         ::testing::Values(Room{0.10, 0.60, 20, 0, 44100, 12.8437, 77.0621},
                                           Room{0.25, 1.70, -10, 0, 44100, 33.8892, 230.4468},
                                           Room{0.05, 3.00, 35, 100, 44100, 100 + 6.2642,
                                                100 + 375.8517},
                                           Room{0.343, 0.5, 0, 7, 48000, 7 + 49.6730, 7 + 72.4096},
                                           Room{1.0, 0.123, 60, 0, 22050, 60.2715, 7.4134}));

TEST_F(BenchLayer, LevelIsHalfScaleAtTenCentimetresAndClipsLikeAConverter) {
  bench::Settings s;
  s.left = 0.10;
  s.right = 0.02;  // gain 2.5: a full-scale click clips
  s.noise = 0;
  bench::Configure(s);
  Receiver r;
  HWAVEOUT out = OpenOut(&r);
  HWAVEIN in = OpenIn(&r);
  BufferSet play(1, 2048 * 4), rec(1, 2048 * 4);
  play.Samples(0)[0] = 32767;
  ASSERT_EQ(waveInPrepareHeader(in, rec[0], kWaveHdrSize), 0u);
  ASSERT_EQ(waveInAddBuffer(in, rec[0], kWaveHdrSize), 0u);
  ASSERT_EQ(waveOutPrepareHeader(out, play[0], kWaveHdrSize), 0u);
  ASSERT_EQ(waveInStart(in), 0u);
  ASSERT_EQ(waveOutWrite(out, play[0], kWaveHdrSize), 0u);
  bench::Advance(2048);
  std::vector<double> left(2048);
  int16_t rightMax = 0;
  for (int i = 0; i < 2048; ++i) {
    left[i] = rec.Samples(0)[2 * i];
    rightMax = std::max(rightMax, rec.Samples(0)[2 * i + 1]);
  }
  const double peak = Reconstruct(left, PeakPosition(left));
  EXPECT_NEAR(peak / 32768.0, 0.5, 0.01);
  EXPECT_EQ(rightMax, 32767);
}

TEST_F(BenchLayer, NoiseHasItsLevelAndRepeatsFromRunToRun) {
  bench::Settings s;
  s.noise = 0.01;
  bench::Configure(s);
  std::vector<int16_t> runs[2];
  for (auto& run : runs) {
    Receiver r;
    HWAVEIN in = OpenIn(&r, Pcm(1, 16, 44100));
    BufferSet rec(1, 8192 * 2);
    ASSERT_EQ(waveInPrepareHeader(in, rec[0], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(in, rec[0], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInStart(in), 0u);
    bench::Advance(8192);
    run.assign(rec.Samples(0), rec.Samples(0) + 8192);
    ASSERT_EQ(waveInReset(in), 0u);
    ASSERT_EQ(CloseIn(in), 0u);
    QCoreApplication::sendPostedEvents();
  }
  EXPECT_EQ(runs[0], runs[1]);
  double power = 0;
  for (int16_t v : runs[0]) power += double(v) * v;
  const double rms = std::sqrt(power / runs[0].size()) / 32768.0;
  EXPECT_NEAR(rms, 0.01, 0.001);
}

// A streaming owner: every played buffer is refilled with a click at frame 0 and
// written again, every recorded buffer is kept and added again. The recording
// must show one click per buffer length, none lost, none doubled.
TEST_F(BenchLayer, StreamingKeepsClicksOneBufferApart) {
  constexpr int kFrames = 1000, kBuffers = 4, kRecorded = 60;
  bench::Settings s;
  s.noise = 0;
  s.left = 0.10;
  bench::Configure(s);
  Receiver r;
  HWAVEOUT out = OpenOut(&r, Pcm(2, 16, 44100));
  HWAVEIN in = OpenIn(&r, Pcm(1, 8, 44100));
  BufferSet play(kBuffers, kFrames * 4), rec(kBuffers, kFrames);
  std::vector<uint8_t> recording;
  r.onNote = [&](const Note& n) {
    if (n.message == MM_WOM_DONE) {
      waveOutWrite(out, n.header, kWaveHdrSize);
    } else if (n.message == MM_WIM_DATA) {
      recording.insert(recording.end(), n.header->lpData, n.header->lpData + n.bytesRecorded);
      waveInAddBuffer(in, n.header, kWaveHdrSize);
    }
  };
  for (int i = 0; i < kBuffers; ++i) {
    play.Samples(i)[0] = 32767;
    play.Samples(i)[1] = 32767;
    ASSERT_EQ(waveOutPrepareHeader(out, play[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInPrepareHeader(in, rec[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(in, rec[i], kWaveHdrSize), 0u);
  }
  ASSERT_EQ(waveInStart(in), 0u);
  for (int i = 0; i < kBuffers; ++i) ASSERT_EQ(waveOutWrite(out, play[i], kWaveHdrSize), 0u);
  bench::Advance(int64_t{kFrames} * kRecorded);
  ASSERT_EQ(recording.size(), size_t{kFrames} * kRecorded);
  const int delay = 13;  // 0.10 m at 343.36 m/s: 12.84 frames at 44100 per second
  for (int k = 0; k < kRecorded; ++k) {
    int best = 0;
    for (int i = 1; i < kFrames; ++i) {
      if (recording[k * kFrames + i] > recording[k * kFrames + best]) best = i;
    }
    EXPECT_EQ(best, delay) << "buffer " << k;
    EXPECT_GT(recording[k * kFrames + best], 200) << "buffer " << k;
  }
  ASSERT_EQ(waveOutReset(out), 0u);
  ASSERT_EQ(waveInReset(in), 0u);
}

}  // namespace
}  // namespace wave

namespace wave {
namespace {

// The rooms the bench goes through in turn while it streams, one every
// kBuffersPerRoom recorded buffers; the left microphone's direct sound arrives
// at the same time in each.
using RoomSequence = std::vector<std::string>;
constexpr int kBuffersPerRoom = 5;

class BenchRealTime : public ::testing::TestWithParam<RoomSequence> {};

bench::Settings QuietRoom(const std::string& keys) {
  bench::Settings s;
  std::string error;
  EXPECT_TRUE(bench::ParseSettings("noise=0,left=0.1," + keys, &s, &error)) << error;
  return s;
}

// The bench's own clock thread, paced in real time: buffers stream through the
// event loop (eventfd and socket notifier), and the clicks keep their distance,
// also while the GUI thread hands the clock new rooms, whose responses it
// builds, and frees those the clock let go of.
TEST_P(BenchRealTime, StreamsThroughTheEventLoop) {
  constexpr int kFrames = 1024, kBuffers = 4, kRecorded = 24;
  const RoomSequence& rooms = GetParam();
  ASSERT_TRUE(SelectBackend(Backend::Bench));
  bench::SetClockMode(bench::ClockMode::RealTime);
  ASSERT_EQ(bench::CurrentClockMode(), bench::ClockMode::RealTime);
  bench::Configure(QuietRoom(rooms[0]));
  Receiver r;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  HWAVEOUT out = nullptr;
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveOutOpen(&out, 0, &f, &r, 0, CALLBACK_WINDOW), 0u);
  ASSERT_EQ(waveInOpen(&in, 0, &f, &r, 0, CALLBACK_WINDOW), 0u);
  BufferSet play(kBuffers, kFrames * 4), rec(kBuffers, kFrames * 4);
  std::vector<int16_t> left;
  int recorded = 0;
  r.onNote = [&](const Note& n) {
    if (n.message == MM_WOM_DONE) {
      waveOutWrite(out, n.header, kWaveHdrSize);
    } else if (n.message == MM_WIM_DATA) {
      const auto* p = reinterpret_cast<const int16_t*>(n.header->lpData);
      for (uint32_t i = 0; i < n.bytesRecorded / 4; ++i) left.push_back(p[2 * i]);
      waveInAddBuffer(in, n.header, kWaveHdrSize);
      if (++recorded % kBuffersPerRoom == 0)
        bench::Configure(QuietRoom(rooms[size_t(recorded / kBuffersPerRoom) % rooms.size()]));
    }
  };
  for (int i = 0; i < kBuffers; ++i) {
    play.Samples(i)[0] = 32767;
    ASSERT_EQ(waveOutPrepareHeader(out, play[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInPrepareHeader(in, rec[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(in, rec[i], kWaveHdrSize), 0u);
  }
  ASSERT_EQ(waveInStart(in), 0u);
  for (int i = 0; i < kBuffers; ++i) ASSERT_EQ(waveOutWrite(out, play[i], kWaveHdrSize), 0u);
  const int64_t before = bench::Now();
  bench::Advance(100000);  // refused on the real-time clock
  EXPECT_LT(bench::Now() - before, 100000);
  QElapsedTimer clock;
  clock.start();  // a guard against a hang only
  while (left.size() < size_t{kFrames} * kRecorded && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  r.onNote = nullptr;
  ASSERT_EQ(waveOutReset(out), 0u);
  ASSERT_EQ(waveInReset(in), 0u);
  ASSERT_EQ(waveOutClose(out), 0u);
  ASSERT_EQ(waveInClose(in), 0u);
  QCoreApplication::sendPostedEvents();
  bench::SetClockMode(bench::ClockMode::Manual);
  ASSERT_GE(left.size(), size_t{kFrames} * kRecorded);
  EXPECT_EQ(r.notes.back().message, MM_WIM_CLOSE);
  // Clicks one buffer apart from the second buffer on (the first may precede the
  // output's start).
  std::vector<int> peaks;
  for (size_t i = 0; i < left.size(); ++i) {
    if (left[i] > 8000 && (i == 0 || left[i] >= left[i - 1]) &&
        (i + 1 == left.size() || left[i] > left[i + 1])) {
      peaks.push_back(static_cast<int>(i));
    }
  }
  ASSERT_GE(peaks.size(), size_t{kRecorded - 2});
  for (size_t i = 1; i < peaks.size(); ++i) {
    EXPECT_EQ(peaks[i] - peaks[i - 1], kFrames) << "click " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, BenchRealTime,
                         ::testing::Values(RoomSequence{"room=free"},
                                           RoomSequence{"room=classroom", "room=free",
                                                        "room=classroom,rt60=0.3,angle=90"}));

}  // namespace
}  // namespace wave

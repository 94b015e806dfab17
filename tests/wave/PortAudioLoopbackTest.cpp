// SPDX-License-Identifier: GPL-3.0-or-later
// The wave layer on PortAudio against a PulseAudio null sink: what is played on
// output device 0 comes back from the sink's monitor on input device 0. Every
// played buffer carries a click at frame 0 and a second, negative click whose
// position encodes the buffer's number, so that the recording shows whether
// buffers were lost, repeated or shifted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <string>
#include <vector>

#include "WaveTestSupport.h"
#include "platform/wave/Devices.h"
#include "platform/wave/Wave.h"
#include "tests/support/PulseServer.h"

namespace wave {
namespace {

using test::BufferSet;
using test::Note;
using test::Receiver;

constexpr int kFrames = 1024;  // frames per buffer
constexpr int kBuffers = 8;    // buffers queued in each direction
constexpr int kWarmUp = 40;    // silent buffers first (~1 s), while the streams settle
constexpr int kMarked = 60;    // buffers with clicks
constexpr int kTotal = kWarmUp + kMarked;
constexpr int16_t kClick = 20000;  // well above anything else in the recording

// Position of the marker click of buffer `k`.
int MarkerFrame(int k) {
  return 64 + 4 * k;
}

void Fill(int16_t* samples, int k) {
  std::memset(samples, 0, kFrames * 4);
  if (k < kWarmUp || k >= kTotal) return;
  for (int c = 0; c < 2; ++c) {
    samples[c] = kClick;
    samples[2 * MarkerFrame(k) + c] = -kClick;
  }
}

TEST(PortAudioLoopback, ClicksComeBackOnePerBufferAtAConstantOffset) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  ASSERT_TRUE(SelectBackend(Backend::PortAudio));
  ASSERT_GE(waveOutGetNumDevs(), 1u);
  ASSERT_GE(waveInGetNumDevs(), 1u);

  Receiver r;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  HWAVEIN in = nullptr;
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, &r, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutOpen(&out, 0, &f, &r, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);

  BufferSet play(kBuffers, kFrames * 4), rec(kBuffers, kFrames * 4);
  std::vector<int16_t> recording;  // left channel of every recorded buffer, in order
  int written = 0;
  bool stopping = false;
  auto writeNext = [&](WAVEHDR* h, int16_t* samples) {
    Fill(samples, written++);
    return waveOutWrite(out, h, kWaveHdrSize);
  };
  r.onNote = [&](const Note& n) {
    if (stopping) return;
    if (n.message == MM_WOM_DONE) {
      const int slot = static_cast<int>(n.header - play[0]);
      EXPECT_EQ(writeNext(n.header, play.Samples(slot)), MMSYSERR_NOERROR);
    } else if (n.message == MM_WIM_DATA) {
      const auto* s = reinterpret_cast<const int16_t*>(n.header->lpData);
      for (uint32_t i = 0; i < n.bytesRecorded / 4; ++i) recording.push_back(s[2 * i]);
      EXPECT_EQ(waveInAddBuffer(in, n.header, kWaveHdrSize), MMSYSERR_NOERROR);
    }
  };
  for (int i = 0; i < kBuffers; ++i) {
    ASSERT_EQ(waveInPrepareHeader(in, rec[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveOutPrepareHeader(out, play[i], kWaveHdrSize), 0u);
  }
  ASSERT_EQ(waveInStart(in), 0u);
  for (int i = 0; i < kBuffers; ++i) ASSERT_EQ(waveInAddBuffer(in, rec[i], kWaveHdrSize), 0u);
  for (int i = 0; i < kBuffers; ++i) ASSERT_EQ(writeNext(play[i], play.Samples(i)), 0u);

  // Runs until the recording reaches well past the last marked buffer. The
  // deadline only guards against a hang; a first stream may stall for ~2 s.
  const size_t wanted = size_t{kTotal + 2 * kBuffers + 20} * kFrames;
  QElapsedTimer clock;
  clock.start();
  while (recording.size() < wanted && clock.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  stopping = true;
  DeviceStats outStats, inStats;
  EXPECT_EQ(waveOutGetStats(out, &outStats), 0u);
  EXPECT_EQ(waveInGetStats(in, &inStats), 0u);
  const std::string stats = "output: " + std::to_string(outStats.frames) + " frames, " +
                            std::to_string(outStats.xruns) +
                            " underflows; input: " + std::to_string(inStats.frames) + " frames, " +
                            std::to_string(inStats.droppedFrames) + " dropped, " +
                            std::to_string(inStats.xruns) + " overflows";
  RecordProperty("stats", stats);
  EXPECT_EQ(waveOutReset(out), 0u);
  EXPECT_EQ(waveInReset(in), 0u);
  EXPECT_EQ(waveOutClose(out), 0u);
  EXPECT_EQ(waveInClose(in), 0u);
  QCoreApplication::sendPostedEvents();
  ASSERT_GE(recording.size(), wanted) << "recording stalled";
  EXPECT_EQ(r.notes[r.notes.size() - 2].message, MM_WOM_CLOSE);
  EXPECT_EQ(r.notes.back().message, MM_WIM_CLOSE);

  // Decode: every sync click, with the marker that follows it.
  std::vector<int> numbers;
  std::vector<long> offsets;
  for (size_t i = 0; i < recording.size(); ++i) {
    if (recording[i] <= kClick / 2) continue;
    int k = -1;
    for (size_t j = i + 1; j < std::min(recording.size(), i + kFrames); ++j) {
      if (recording[j] < -kClick / 2) {
        const long d = static_cast<long>(j - i) - 64;
        if (d >= 0 && d % 4 == 0) k = static_cast<int>(d / 4);
        break;
      }
    }
    numbers.push_back(k);
    offsets.push_back(static_cast<long>(i) - static_cast<long>(k) * kFrames);
  }
  std::vector<int> expected;
  for (int k = kWarmUp; k < kTotal; ++k) expected.push_back(k);
  EXPECT_EQ(numbers, expected) << "buffers lost, repeated or out of order; " << stats;
  ASSERT_FALSE(offsets.empty());
  for (size_t i = 0; i < offsets.size(); ++i) {
    ASSERT_EQ(offsets[i], offsets[0]) << "buffer " << numbers[i] << " moved; " << stats;
  }
  RecordProperty("offset_frames", static_cast<int>(offsets[0]));
}

TEST(PortAudioLoopback, BadDeviceNumbersAndFormatsAreRefused) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  ASSERT_TRUE(SelectBackend(Backend::PortAudio));
  Receiver r;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  HWAVEOUT out = nullptr;
  const std::vector<DeviceInfo> devices = ListDevices();
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(waveOutOpen(&out, devices.back().number + 1, &f, &r, 0, 0), MMSYSERR_BADDEVICEID);
  WAVEFORMATEX odd = Pcm(2, 16, 44100);
  odd.wBitsPerSample = 12;
  EXPECT_EQ(waveOutOpen(&out, 0, &odd, &r, 0, 0), WAVERR_BADFORMAT);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(r.notes.empty());
}

}  // namespace
}  // namespace wave

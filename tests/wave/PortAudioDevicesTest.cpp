// SPDX-License-Identifier: GPL-3.0-or-later
// PortAudio's devices through a PulseAudio server: the list and its numbers;
// a device whose server goes away while it streams (killed, ended, or frozen
// so that the callbacks just stop): its buffers come back, later calls answer
// MMSYSERR_DEVICEGONE, closing does not hang, and once the server runs again
// the next open finds it; and a server frozen before a call that waits on it:
// the call answers MMSYSERR_NOTANSWERING within seconds, and once the server
// runs again everything works.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <set>
#include <string>
#include <vector>

#include "WaveTestSupport.h"
#include "platform/wave/Devices.h"
#include "platform/wave/Wave.h"
#include "tests/support/PrivatePulseServer.h"
#include "tests/support/PulseServer.h"
#include "tests/support/RunUntil.h"

namespace wave {
namespace {

using test::BufferSet;
using test::Note;
using test::Receiver;
using zerdak::test::RunUntil;

constexpr int kFrames = 4096;
constexpr int kBuffers = 4;

TEST(PortAudioDevices, TheServersDeviceIsNumberZeroAndEveryNumberIsListedOnce) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  ASSERT_TRUE(SelectBackend(Backend::PortAudio));
  const std::vector<DeviceInfo> devices = ListDevices();
  ASSERT_FALSE(devices.empty());
  const DeviceInfo& system = devices.front();
  EXPECT_EQ(system.number, 0u);
  EXPECT_GE(system.inputChannels, 2);
  EXPECT_GE(system.outputChannels, 2);
  EXPECT_EQ(system.record, FormatCheck::Supported);
  EXPECT_EQ(system.play, FormatCheck::Supported);
  EXPECT_EQ(system.hostApi, "ALSA");

  std::set<uint32_t> numbers;
  uint32_t inputs = 0, outputs = 0;
  for (const DeviceInfo& device : devices) {
    SCOPED_TRACE(device.name);
    EXPECT_TRUE(numbers.insert(device.number).second) << "number " << device.number << " twice";
    EXPECT_FALSE(device.name.empty());
    EXPECT_TRUE(device.Has(Direction::Input) || device.Has(Direction::Output));
    EXPECT_EQ(device.record == FormatCheck::NoChannels, !device.Has(Direction::Input));
    EXPECT_EQ(device.play == FormatCheck::NoChannels, !device.Has(Direction::Output));
    inputs += device.Has(Direction::Input);
    outputs += device.Has(Direction::Output);
  }
  EXPECT_EQ(*numbers.rbegin(), devices.back().number) << "not in number order";
  EXPECT_EQ(waveInGetNumDevs(), inputs);
  EXPECT_EQ(waveOutGetNumDevs(), outputs);

  // Every listed device that can play opens for output under its number.
  Receiver r;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  for (const DeviceInfo& device : devices) {
    if (device.play != FormatCheck::Supported) continue;
    uint32_t number = 99;
    std::string error;
    ASSERT_TRUE(FindDevice(devices, device.name, Direction::Output, &number, &error)) << error;
    HWAVEOUT out = nullptr;
    EXPECT_EQ(waveOutOpen(&out, number, &f, &r, 0, 0), MMSYSERR_NOERROR) << device.name;
    if (out) {
      EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    }
  }
  QCoreApplication::sendPostedEvents();
}

// Both directions open on device 0 with every buffer queued and running.
class Streams {
 public:
  Streams() : play(kBuffers, kFrames * 4), rec(kBuffers, kFrames * 4) {}
  ~Streams() { Close(); }

  MMRESULT Open() {
    notes.notes.clear();
    const WAVEFORMATEX f = Pcm(2, 16, 44100);
    if (MMRESULT r = waveInOpen(&in, 0, &f, &notes, 0, CALLBACK_WINDOW)) return r;
    if (MMRESULT r = waveOutOpen(&out, 0, &f, &notes, 0, CALLBACK_WINDOW)) return r;
    notes.onNote = [this](const Note& n) {
      if (gone) return;
      if (n.message == MM_WOM_DONE) waveOutWrite(out, n.header, kWaveHdrSize);
      if (n.message == MM_WIM_DATA) waveInAddBuffer(in, n.header, kWaveHdrSize);
    };
    for (int i = 0; i < kBuffers; ++i) {
      waveInPrepareHeader(in, rec[i], kWaveHdrSize);
      waveOutPrepareHeader(out, play[i], kWaveHdrSize);
    }
    if (MMRESULT r = waveInStart(in)) return r;
    for (int i = 0; i < kBuffers; ++i) {
      if (MMRESULT r = waveInAddBuffer(in, rec[i], kWaveHdrSize)) return r;
      if (MMRESULT r = waveOutWrite(out, play[i], kWaveHdrSize)) return r;
    }
    return MMSYSERR_NOERROR;
  }
  int Queued() {
    int queued = 0;
    for (int i = 0; i < kBuffers; ++i) {
      queued += (play[i]->dwFlags & WHDR_INQUEUE) != 0;
      queued += (rec[i]->dwFlags & WHDR_INQUEUE) != 0;
    }
    return queued;
  }
  void Close() {
    if (in) waveInReset(in), waveInClose(in);
    if (out) waveOutReset(out), waveOutClose(out);
    in = nullptr;
    out = nullptr;
    QCoreApplication::sendPostedEvents();
  }

  Receiver notes;
  BufferSet play, rec;
  HWAVEIN in = nullptr;
  HWAVEOUT out = nullptr;
  bool gone = false;  // the test expects the devices gone: nothing more is queued
};

struct LossCase {
  const char* name;
  int signal;
};

class ServerLoss : public testing::TestWithParam<LossCase> {};

TEST_P(ServerLoss, BuffersComeBackCallsAnswerGoneAndTheServerIsFoundAgain) {
  zerdak::test::PrivatePulseServer server;
  ZERDAK_START_PRIVATE_PULSE(server);
  ASSERT_TRUE(SelectBackend(Backend::PortAudio));
  Streams streams;
  ASSERT_EQ(streams.Open(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return streams.notes.Count(MM_WIM_DATA) >= 3; }, 20000))
      << "nothing recorded";

  streams.gone = true;
  server.Signal(GetParam().signal);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(RunUntil([&] { return streams.Queued() == 0; }, 10000))
      << streams.Queued() << " buffers still queued";
  RecordProperty("noticed_after_ms", static_cast<int>(clock.elapsed()));
  EXPECT_EQ(waveInAddBuffer(streams.in, streams.rec[0], kWaveHdrSize), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveOutWrite(streams.out, streams.play[0], kWaveHdrSize), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveInStart(streams.in), MMSYSERR_DEVICEGONE);
  clock.restart();
  EXPECT_EQ(waveInClose(streams.in), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(streams.out), MMSYSERR_NOERROR);
  EXPECT_LT(clock.elapsed(), 3000) << "closing a lost device took long";
  streams.in = nullptr;
  streams.out = nullptr;
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(streams.notes.notes.back().message, MM_WOM_CLOSE);

  // A frozen server still holds its socket: it has to go before a new one starts.
  if (GetParam().signal == SIGSTOP) {
    server.Signal(SIGCONT);
    server.Signal(SIGKILL);
  }
  // Without a server there is nothing to open, at once and without a hang.
  clock.restart();
  HWAVEIN in = nullptr;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  EXPECT_NE(waveInOpen(&in, 0, &f, &streams.notes, 0, 0), MMSYSERR_NOERROR);
  EXPECT_LT(clock.elapsed(), 3000);

  ASSERT_TRUE(server.Start()) << server.Error();
  streams.gone = false;
  // A frozen server's streams may still be stopping: opening does not wait for them.
  ASSERT_EQ(streams.Open(), MMSYSERR_NOERROR);
  EXPECT_TRUE(RunUntil([&] { return streams.notes.Count(MM_WIM_DATA) >= 3; }, 20000))
      << "nothing recorded after the server came back";
  streams.Close();
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerLoss,
                         testing::Values(LossCase{"Killed", SIGKILL}, LossCase{"Ended", SIGTERM},
                                         LossCase{"Frozen", SIGSTOP}),
                         [](const testing::TestParamInfo<LossCase>& info) {
                           return std::string(info.param.name);
                         });

// A stalled stream's stop waits for as long as its server stays frozen; other
// devices open meanwhile, and device 0 reaches another server without
// PortAudio looking for devices afresh (which it does not while a stream is
// still being stopped).
TEST(StalledStreams, OthersOpenWhileTheirStopStillWaitsOnTheFrozenServer) {
  zerdak::test::PrivatePulseServer frozen;
  ZERDAK_START_PRIVATE_PULSE(frozen);
  ASSERT_TRUE(SelectBackend(Backend::PortAudio));
  Streams stalled;
  ASSERT_EQ(stalled.Open(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return stalled.notes.Count(MM_WIM_DATA) >= 3; }, 20000))
      << "nothing recorded";
  stalled.gone = true;
  frozen.Signal(SIGSTOP);
  ASSERT_TRUE(RunUntil([&] { return stalled.Queued() == 0; }, 10000));
  QElapsedTimer clock;
  clock.start();
  stalled.Close();
  EXPECT_LT(clock.elapsed(), 3000) << "closing waited on the frozen server";

  zerdak::test::PrivatePulseServer other;
  ZERDAK_START_PRIVATE_PULSE(other);
  Streams streams;
  ASSERT_EQ(streams.Open(), MMSYSERR_NOERROR);
  EXPECT_TRUE(RunUntil([&] { return streams.notes.Count(MM_WIM_DATA) >= 3; }, 20000))
      << "nothing recorded from the other server";
  streams.Close();
}

// The call that a frozen server holds up: PortAudio looking for devices
// afresh, the check of a device at its open, opening its stream (at the first
// prepare) or starting it.
enum class Frozen { Looking, Opening, StreamOpening, StreamStarting };

struct FreezeCase {
  const char* name;
  Frozen at;
};

constexpr int kGivesUpWithinMs = 4000;  // the layer waits about 2 s
constexpr int kAtOnceMs = 1000;

std::vector<std::string> Names(const std::vector<DeviceInfo>& devices) {
  std::vector<std::string> names;
  for (const DeviceInfo& device : devices) names.push_back(device.name);
  return names;
}

class ServerFrozen : public testing::TestWithParam<FreezeCase> {};

TEST_P(ServerFrozen, TheCallGivesUpWithinSecondsLaterOnesAtOnceAndAllWorksOnceItRuns) {
  zerdak::test::PrivatePulseServer server;
  ZERDAK_START_PRIVATE_PULSE(server);
  ASSERT_TRUE(SelectBackend(Backend::PortAudio));
  const std::vector<std::string> listed = Names(ListDevices());
  ASSERT_FALSE(listed.empty());
  const Frozen at = GetParam().at;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  Receiver notes;
  BufferSet rec(1, kFrames * 4);
  HWAVEIN in = nullptr;
  if (at == Frozen::StreamOpening || at == Frozen::StreamStarting) {
    ASSERT_EQ(waveInOpen(&in, 0, &f, &notes, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  }
  if (at == Frozen::StreamStarting) {
    ASSERT_EQ(waveInPrepareHeader(in, rec[0], kWaveHdrSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, rec[0], kWaveHdrSize), MMSYSERR_NOERROR);
  }

  server.Signal(SIGSTOP);
  QElapsedTimer clock;
  clock.start();
  switch (at) {
    case Frozen::Looking:
      EXPECT_EQ(Names(ListDevices()), listed) << "not the last list";
      break;
    case Frozen::Opening: {
      HWAVEIN other = nullptr;
      EXPECT_EQ(waveInOpen(&other, 0, &f, &notes, 0, 0), MMSYSERR_NOTANSWERING);
      break;
    }
    case Frozen::StreamOpening:
      EXPECT_EQ(waveInPrepareHeader(in, rec[0], kWaveHdrSize), MMSYSERR_NOTANSWERING);
      break;
    case Frozen::StreamStarting:
      EXPECT_EQ(waveInStart(in), MMSYSERR_NOTANSWERING);
      break;
  }
  EXPECT_LT(clock.elapsed(), kGivesUpWithinMs);
  RecordProperty("gave_up_after_ms", static_cast<int>(clock.elapsed()));

  // While that call still waits on the server, every other one answers at once.
  clock.restart();
  HWAVEOUT out = nullptr;
  EXPECT_EQ(waveOutOpen(&out, 0, &f, &notes, 0, 0), MMSYSERR_NOTANSWERING);
  EXPECT_EQ(waveInGetNumDevs(), 0u);
  EXPECT_EQ(Names(ListDevices()), listed) << "not the last list";
  if (in) {
    // A device that gave up on its stream answers so too, and closes.
    EXPECT_EQ(waveInStart(in), MMSYSERR_NOTANSWERING);
    EXPECT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
  }
  EXPECT_LT(clock.elapsed(), kAtOnceMs);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(notes.Count(MM_WOM_OPEN), 0) << "a refused open sent its notification";
  EXPECT_EQ(notes.Count(MM_WIM_CLOSE), in ? 1 : 0);

  // The call that waited returns once the server runs again; then all works.
  server.Signal(SIGCONT);
  ASSERT_TRUE(RunUntil([] { return waveInGetNumDevs() > 0; }, 10000, 20))
      << "still no answer after the server runs again";
  Streams streams;
  ASSERT_EQ(streams.Open(), MMSYSERR_NOERROR);
  EXPECT_TRUE(RunUntil([&] { return streams.notes.Count(MM_WIM_DATA) >= 3; }, 20000))
      << "nothing recorded after the server runs again";
  streams.Close();
}

INSTANTIATE_TEST_SUITE_P(Calls, ServerFrozen,
                         testing::Values(FreezeCase{"Looking", Frozen::Looking},
                                         FreezeCase{"Opening", Frozen::Opening},
                                         FreezeCase{"StreamOpening", Frozen::StreamOpening},
                                         FreezeCase{"StreamStarting", Frozen::StreamStarting}),
                         [](const testing::TestParamInfo<FreezeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace wave

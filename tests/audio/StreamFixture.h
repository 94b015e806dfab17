// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the stream tests: the fault-injecting device (the bench on its
// manual clock), an owner object, helpers that run the clock and count the
// callback objects, the two directions (playback and recording) as types, and a
// fixture that runs a component of either direction with an owner that records
// every buffer handed to it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Fault.h"
#include "platform/wave/Wave.h"

// Frames of one buffer with the measurement settings (16384 bytes, 4-byte frames).
constexpr int kFrames = 4096;
constexpr int32_t kBytes = 16384;

// Records every open/close notification the owner receives.
struct NotifyLog {
  std::vector<QObject*> starts;
  std::vector<QObject*> stops;
  TNotifyEvent Start() {
    return [this](QObject* sender) { starts.push_back(sender); };
  }
  TNotifyEvent Stop() {
    return [this](QObject* sender) { stops.push_back(sender); };
  }
};

// Event filter that evaluates a condition before every wave notification its
// object receives, and counts the times it held.
class StateProbe : public QObject {
 public:
  explicit StateProbe(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() > QEvent::User) {
      ++seen;
      if (condition_()) ++flagged;
    }
    return false;
  }
  int seen = 0;
  int flagged = 0;

 private:
  std::function<bool()> condition_;
};

class StreamTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
    wave::fault::Clear();
    wave::bench::Settings settings;
    settings.noise = 0;
    wave::bench::Configure(settings);
  }
  void TearDown() override {
    wave::fault::Clear();
    delete Owner;  // the components and every callback object
    Owner = nullptr;
    Pump();
  }

  // Applies the measurement window's settings.
  static void Configure(TAudioIO* io) {
    io->SetBufferSize(kBytes);
    io->SetFrameRate(44100);
    io->SetStereo(true);
    io->SetWaveDevice(0);
  }

  // Delivers every notification that is due, and the deferred deletions.
  static void Pump() {
    wave::bench::Advance(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Runs the bench clock for `buffers` buffers, then delivers what is due.
  static void Run(int buffers) {
    for (int i = 0; i < buffers; ++i) wave::bench::Advance(kFrames);
    Pump();
  }

  template <typename Window>
  int CountChildren() const {
    return static_cast<int>(Owner->findChildren<Window*>(Qt::FindDirectChildrenOnly).size());
  }

  QObject* Owner = new QObject;
  NotifyLog Log;
};

// A Launch that fails: `op` fails with `code` after `skip` successful calls (no
// fault when `code` is 0), or the owner declines its first buffer.
struct LaunchFailure {
  const char* name;
  wave::fault::Op op;
  int skip;
  wave::MMRESULT code;
  bool declineFirst;
  bool opened;         // the device was open for a while: its close is reported
  const char* text;    // the expected FailureText; null: prefix + the layer's text
  const char* prefix;  // before the layer's text
};

// The playback direction: the owner fills every slot at Launch and each slot
// again when it has played.
struct Playback {
  using Stream = TAudioOut;
  using Window = TCallBackWinOut;
  static constexpr bool kPrimes = true;
  // Whether the buffer whose return ends the stream still reaches the owner.
  static constexpr bool kLastBufferReachesOwner = false;
  static constexpr wave::fault::Op kOpen = wave::fault::Op::OutOpen;
  static constexpr wave::fault::Op kPrepare = wave::fault::Op::OutPrepare;
  static constexpr wave::fault::Op kQueue = wave::fault::Op::OutWrite;
  static constexpr const char* kAlreadyOpen = "Wave output device is already open";
  static constexpr const char* kLost = "Wave output device lost: ";
  static std::string Describe(wave::MMRESULT code) { return DescribeOutputError(code); }
  static void SetEvent(TAudioOut& stream, TBufferEvent event) {
    stream.SetOnFillBuffer(std::move(event));
  }
  // The owner fills all of Size (ASan checks the bounds).
  static void Touch(void* buffer, int32_t& size, std::size_t call) {
    std::memset(buffer, static_cast<int>(call & 0x7F), static_cast<std::size_t>(size));
  }
  static std::vector<LaunchFailure> OwnFailures() {
    return {{"priming declined", wave::fault::Op::OutOpen, 1, 0, true, true,
             "There must be at least one filled buffer", ""}};
  }
};

// The recording direction: nothing is asked of the owner at Launch; every
// recorded buffer is handed over and queued again when the owner is done.
struct Recording {
  using Stream = TAudioIn;
  using Window = TCallBackWinIn;
  static constexpr bool kPrimes = false;
  static constexpr bool kLastBufferReachesOwner = true;
  static constexpr wave::fault::Op kOpen = wave::fault::Op::InOpen;
  static constexpr wave::fault::Op kPrepare = wave::fault::Op::InPrepare;
  static constexpr wave::fault::Op kQueue = wave::fault::Op::InAddBuffer;
  static constexpr const char* kAlreadyOpen = "Wave Input device is already open";
  static constexpr const char* kLost = "Wave input device lost: ";
  static std::string Describe(wave::MMRESULT code) { return DescribeInputError(code); }
  static void SetEvent(TAudioIn& stream, TBufferEvent event) {
    stream.SetOnBufferFilled(std::move(event));
  }
  // The owner reads all of Size, writes its last byte, and leaves a Size that
  // the component must ignore.
  static void Touch(void* buffer, int32_t& size, std::size_t) {
    volatile char sink = 0;
    for (int32_t i = 0; i < size; i += 512) sink = sink + static_cast<char*>(buffer)[i];
    static_cast<char*>(buffer)[size - 1] = sink;
    size = 5;
  }
  static std::vector<LaunchFailure> OwnFailures() {
    return {
        {"start fails", wave::fault::Op::InStart, 0, wave::MMSYSERR_ERROR, false, true, nullptr,
         "Error starting wave record: "},
        {"third add fails", wave::fault::Op::InAddBuffer, 2, wave::MMSYSERR_NOMEM, false, true,
         nullptr, ""},
    };
  }
};

// A component of direction D on the owner, with the measurement settings and
// the open and close notifications logged.
template <typename D>
class DirectionTest : public StreamTest {
 protected:
  using Stream = typename D::Stream;
  using Window = typename D::Window;
  // Buffers the owner is handed at Launch: every slot of the ring for playback.
  static constexpr std::size_t kPrimed = D::kPrimes ? 4 : 0;

  void SetUp() override {
    StreamTest::SetUp();
    Component = new Stream(Owner);
    Configure(Component);
    Component->SetOnStart(Log.Start());
    Component->SetOnStop(Log.Stop());
  }

  // An owner that records every buffer and its Size, touches the buffer, and
  // answers from `answers` (true once it runs out), leaving `returnSize` in Size
  // when that is set.
  void InstallOwner() {
    D::SetEvent(*Component, [this](void* buffer, int32_t& size) {
      handed.push_back(static_cast<char*>(buffer));
      sizes.push_back(size);
      const std::size_t call = handed.size() - 1;
      D::Touch(buffer, size, call);
      if (returnSize) size = *returnSize;
      if (onCall) onCall(call);
      return call < answers.size() ? static_cast<bool>(answers[call]) : true;
    });
  }

  bool Launch() { return Component->Launch(&Component); }

  int SlotOf(const char* buffer) const {
    for (int i = 0; i < 4; ++i) {
      if (Component->Buffers[i] == buffer) return i;
    }
    return -1;
  }

  // Callback objects that still exist.
  int Windows() const { return CountChildren<Window>(); }

  // Headers of the ring that the device still has prepared.
  int PreparedHeaders() const {
    int prepared = 0;
    for (int32_t i = 0; i < Component->NumBuffers(); ++i) {
      if (Component->Headers[i]->dwFlags & wave::WHDR_PREPARED) ++prepared;
    }
    return prepared;
  }

  Stream* Component = nullptr;
  std::vector<char*> handed;  // every buffer handed to the owner, in order
  std::vector<int32_t> sizes;
  std::vector<bool> answers;
  std::optional<int32_t> returnSize;
  std::function<void(std::size_t)> onCall;  // called with the call's index
};

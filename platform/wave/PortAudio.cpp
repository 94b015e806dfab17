// SPDX-License-Identifier: GPL-3.0-or-later
// Wave devices on real sound cards through PortAudio: one PortAudio stream per
// open device, its callback feeding the common buffer hand-over, and a watch
// on every running stream that notices a device which stops on its own.
//
// Every PortAudio call that may wait on a sound server (starting and ending
// PortAudio, looking for devices, asking a device for a format, opening,
// starting and closing a stream) runs on the PortAudio worker
// (PortAudioWorker.h), which also keeps PortAudio's bookkeeping on one thread.
// The GUI thread waits for each call at most kAnswerLimit; a call that takes
// longer answers MMSYSERR_NOTANSWERING, and so does every later one until the
// worker is free again. A stream whose opening or start was given up is never
// tied to its device; once that call returns, the stream is closed again.
//
// A stream ends on its own when its device is unplugged or its sound server
// goes away: PortAudio then finishes the stream, or the callbacks simply stop
// coming. The watch sees either within a fraction of a second (or after
// kStallLimit without a callback) and lets the device go (Device::Lose): its
// buffers come back and later calls answer MMSYSERR_DEVICEGONE. PortAudio
// looks for devices afresh at the next call after every stream has closed, so
// that a sound card plugged in since is found; device 0, the sound server's,
// reaches a server started again without that.
//
// A stalled stream's server may hold up its stop for as long as it stays
// silent (half a minute and more for a frozen PulseAudio). Such a stream is
// let go of without waiting: its stop (Pa_AbortStream, which touches only that
// stream) runs on a thread of its own while other streams open, and its close
// (Pa_CloseStream, which takes it off PortAudio's list of open streams) on the
// worker once the stop has returned. PortAudio is not ended while such a
// stream is still on that list.
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/wave/Device.h"
#include "platform/wave/PortAudioHost.h"
#include "platform/wave/PortAudioStream.h"
#include "platform/wave/PortAudioSystem.h"
#include "platform/wave/PortAudioWorker.h"

namespace wave::detail {

namespace {

using Clock = PortAudioStream::Clock;
using Outcome = PortAudioWorker::Outcome;

constexpr int kWatchIntervalMs = 250;
// Time without a callback after which a running stream counts as stopped; the
// first callback may take longer, while a sound server wakes an idle device.
constexpr Clock::duration kStallLimit = std::chrono::seconds(2);
constexpr Clock::duration kFirstCallbackLimit = std::chrono::seconds(5);

MMRESULT MapError(PaError error) {
  switch (error) {
    case paNoError:
      return MMSYSERR_NOERROR;
    case paInvalidDevice:
      return MMSYSERR_BADDEVICEID;
    case paDeviceUnavailable:
      return MMSYSERR_ALLOCATED;
    case paInvalidChannelCount:
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
    case paBadIODeviceCombination:
    case paIncompatibleStreamHostApi:
      return WAVERR_BADFORMAT;
    case paInsufficientMemory:
      return MMSYSERR_NOMEM;
    case paNotInitialized:
    case paHostApiNotFound:
    case paInvalidHostApi:
      return MMSYSERR_NODRIVER;
    default:
      return MMSYSERR_ERROR;
  }
}

// What a device's stream opens with, copied for the worker: the device itself
// may be gone by the time a given-up call runs on.
struct StreamSetup {
  WAVEFORMATEX format;
  bool output = false;
  uint32_t firstBufferFrames = 0;
};

StreamSetup SetupOf(const Device& device) {
  return {device.Format(), device.IsOutput(), device.firstBufferFrames};
}

// PortAudio worker.
PaStreamParameters Parameters(const StreamSetup& setup, PaDeviceIndex index) {
  const WAVEFORMATEX& f = setup.format;
  PaStreamParameters params{};
  params.device = index;
  params.channelCount = f.nChannels;
  params.sampleFormat = f.wBitsPerSample == 8 ? paUInt8 : paInt16;
  // At least kMinLatency, and room for two buffers.
  params.suggestedLatency = SuggestedLatency(
      index, setup.output, std::max(kMinLatency, 2.0 * setup.firstBufferFrames / f.nSamplesPerSec));
  params.hostApiSpecificStreamInfo = nullptr;
  return params;
}

// The streams that PortAudio could not close, kept for the rest of the
// process. PortAudio's ALSA code cannot close a stream whose start timed out
// (while a sound server did not answer): it has joined the stream's thread
// already and fails to join it again, and leaves the stream as it is.
// PortAudio worker.
std::vector<PaStream*>& Unclosed() {
  static auto* streams = new std::vector<PaStream*>;
  return *streams;
}

// Stops and closes a stream and frees it. PortAudio worker.
void Shut(PortAudioStream* stream) {
  if (stream->stream != nullptr) {
    // Abort returns once the callback has run for the last time.
    if (stream->running) Pa_AbortStream(stream->stream);
    if (Pa_CloseStream(stream->stream) != paNoError) Unclosed().push_back(stream->stream);
  }
  delete stream;
}

class PortAudio final : public Engine {
 public:
  // ---- The engine's steps: GUI thread ----

  uint32_t NumDevs(bool output) override {
    uint32_t count = 0;
    Ask(&count, [this, open = open_, output] { return Ready(open) ? system_.Count(output) : 0u; });
    return count;
  }

  std::vector<DeviceInfo> Devices(bool refresh) override {
    std::vector<DeviceInfo> devices;
    if (Ask(&devices, [this, open = open_, refresh] { return List(refresh, open); }) ==
        Outcome::Answered) {
      known_ = std::move(devices);
    }
    return known_;
  }

  MMRESULT Open(Device& device, uint32_t number) override {
    Checked checked;
    if (Ask(&checked, [this, open = open_, number, setup = SetupOf(device)] {
          return Check(number, setup, open);
        }) != Outcome::Answered) {
      return MMSYSERR_NOTANSWERING;
    }
    if (checked.result != MMSYSERR_NOERROR) return checked.result;
    auto* stream = new PortAudioStream(device);
    stream->index = checked.index;
    device.backendData = stream;
    ++open_;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Prepare(Device& device, const WAVEHDR&) override { return OpenStream(device); }

  // Playback starts with the first buffer written.
  MMRESULT Submit(Device& device, const WAVEHDR&) override {
    return device.IsOutput() ? StartStream(device) : MMSYSERR_NOERROR;
  }

  MMRESULT Start(Device& device) override { return StartStream(device); }

  void Close(Device& device) override {
    auto* stream = static_cast<PortAudioStream*>(device.backendData);
    device.backendData = nullptr;
    --open_;
    if (stream == nullptr) return;
    stream->Detach();
    // A stalled stream's stop waits on its silent server: not here.
    if (stream->stalled || Hand([stream] { Shut(stream); }) == Outcome::Refused) Retire(stream);
  }

 private:
  // What a check before an open found.
  struct Checked {
    MMRESULT result = MMSYSERR_NOERROR;
    PaDeviceIndex index = paNoDevice;
  };

  // ---- GUI thread: handing calls to the worker ----

  // The worker, started with the first call handed to it.
  PortAudioWorker& Worker() {
    if (!worker_) {
      PrepareLibraries();
      worker_ = std::make_unique<PortAudioWorker>();
    }
    return *worker_;
  }

  // Runs `call` on the worker (see PortAudioWorker::Run).
  Outcome Hand(std::function<void()> call, std::function<void()> late = {}) {
    const Outcome outcome = Worker().Run(std::move(call), std::move(late));
    // A call that did not answer may leave PortAudio's view of the devices
    // wrong: it looks afresh once it may.
    if (outcome == Outcome::GivenUp) stale_ = true;
    return outcome;
  }

  // Runs `call` on the worker; its result lands in `result` when it answers.
  template <typename Result, typename Call>
  Outcome Ask(Result* result, Call call, std::function<void()> late = {}) {
    auto answer = std::make_shared<Result>();
    const Outcome outcome = Hand([answer, call] { *answer = call(); }, std::move(late));
    if (outcome == Outcome::Answered) *result = std::move(*answer);
    return outcome;
  }

  // Runs `call` on the worker for `device`'s stream. When it is given up, the
  // device lets go of the stream, which is closed once the call has returned.
  MMRESULT AskForStream(Device& device, std::function<MMRESULT()> call) {
    auto* stream = static_cast<PortAudioStream*>(device.backendData);
    MMRESULT result = MMSYSERR_NOERROR;
    const Outcome outcome = Ask(&result, std::move(call), [this, stream] { Retire(stream); });
    if (outcome == Outcome::Answered) return result;
    if (outcome == Outcome::GivenUp) device.backendData = nullptr;
    return MMSYSERR_NOTANSWERING;
  }

  // Opens the device's stream where that has not happened yet.
  MMRESULT OpenStream(Device& device) {
    auto* stream = static_cast<PortAudioStream*>(device.backendData);
    // Without its stream, the device has given up on an earlier call.
    if (stream == nullptr) return MMSYSERR_NOTANSWERING;
    if (stream->stream != nullptr) return MMSYSERR_NOERROR;
    return AskForStream(device,
                        [this, stream, setup = SetupOf(device)] { return OpenOn(stream, setup); });
  }

  // Opens the device's stream where that has not happened yet, starts it once
  // and ties it to the device.
  MMRESULT StartStream(Device& device) {
    auto* stream = static_cast<PortAudioStream*>(device.backendData);
    if (stream == nullptr) return MMSYSERR_NOTANSWERING;
    if (stream->running) return MMSYSERR_NOERROR;
    if (MMRESULT r = AskForStream(
            device, [this, stream, setup = SetupOf(device)] { return StartOn(stream, setup); })) {
      return r;
    }
    stream->Attach(&device);
    stream->lastProgress = Clock::now();
    Watch();
    return MMSYSERR_NOERROR;
  }

  // ---- Any thread: letting go of a stream ----

  // Stops and closes `stream` without waiting for it: the stop on a thread of
  // its own, the close on the worker after it. The stream is detached already.
  // GUI thread, or the worker after a given-up call; the worker runs already.
  void Retire(PortAudioStream* stream) {
    retiring_.fetch_add(1);
    if (!stream->running) {
      worker_->Post([this, stream] { ShutRetired(stream); });
      return;
    }
    std::thread([this, stream] {
      Pa_AbortStream(stream->stream);
      stream->running = false;
      worker_->Post([this, stream] { ShutRetired(stream); });
    }).detach();
  }

  // PortAudio worker.
  void ShutRetired(PortAudioStream* stream) {
    Shut(stream);
    retiring_.fetch_sub(1);
  }

  // ---- PortAudio worker ----

  // No stream is open or still to be closed, with `open` devices open (as the
  // GUI thread counted them when it handed the call over): PortAudio may be
  // ended and started again.
  bool Idle(int open) const { return open == 0 && retiring_.load() == 0; }

  // PortAudio is running, started afresh after a failure when it is idle.
  bool Ready(int open) {
    if (stale_ && Idle(open)) {
      stale_ = !system_.Restart();
      return !stale_;
    }
    return system_.Ensure();
  }

  // A step failed in a way that a fresh look for devices may mend.
  MMRESULT Failed(MMRESULT result) {
    stale_ = true;
    return result;
  }

  std::vector<DeviceInfo> List(bool refresh, int open) {
    if (refresh && Idle(open)) {
      stale_ = !system_.Restart();
    } else if (!Ready(open)) {
      return {};
    }
    return system_.Devices();
  }

  // Whether device `number` opens with `setup`, and its PortAudio device.
  Checked Check(uint32_t number, const StreamSetup& setup, int open) {
    if (!Ready(open)) return {MMSYSERR_NODRIVER};
    if (system_.Count(setup.output) == 0) return {Failed(MMSYSERR_NODRIVER)};
    const PaDeviceIndex index = system_.Index(number, setup.output);
    if (index == paNoDevice) return {MMSYSERR_BADDEVICEID};
    const PaError check =
        IsFormatSupported(Parameters(setup, index), setup.output, setup.format.nSamplesPerSec);
    if (check != paFormatIsSupported) {
      const MMRESULT mapped = MapError(check);
      return {Failed(mapped == MMSYSERR_NOERROR ? WAVERR_BADFORMAT : mapped)};
    }
    return {MMSYSERR_NOERROR, index};
  }

  // Opens the stream once, with one callback per buffer of the first prepared
  // header where the library allows it.
  MMRESULT OpenOn(PortAudioStream* stream, const StreamSetup& setup) {
    if (stream->stream != nullptr) return MMSYSERR_NOERROR;
    const PaStreamParameters params = Parameters(setup, stream->index);
    const double rate = setup.format.nSamplesPerSec;
    PaError error = paNoError;
    for (unsigned long frames : {static_cast<unsigned long>(setup.firstBufferFrames),
                                 static_cast<unsigned long>(paFramesPerBufferUnspecified)}) {
      error = stream->Open(params, setup.output, rate, frames);
      if (error == paNoError) return MMSYSERR_NOERROR;
      if (frames == paFramesPerBufferUnspecified) break;
    }
    return Failed(MapError(error));
  }

  // Opens the stream where that has not happened yet, and starts it.
  MMRESULT StartOn(PortAudioStream* stream, const StreamSetup& setup) {
    if (MMRESULT r = OpenOn(stream, setup)) return r;
    const PaError error = Pa_StartStream(stream->stream);
    if (error != paNoError) return Failed(MapError(error));
    stream->running = true;
    return MMSYSERR_NOERROR;
  }

  // ---- GUI thread: the watch over running streams ----

  void Watch() {
    if (timer_.isNull()) {
      timer_ = new QTimer(QCoreApplication::instance());
      timer_->setInterval(kWatchIntervalMs);
      QObject::connect(timer_.data(), &QTimer::timeout, timer_.data(), [this] { Look(); });
    }
    if (!timer_->isActive()) timer_->start();
  }

  // Lets go every device whose stream has ended or stalled; stops when no
  // stream runs any more. Pa_IsStreamActive reads only the stream's own state.
  void Look() {
    const Clock::time_point now = Clock::now();
    bool watching = false;
    ForEachDevice([&](Device& device) {
      auto* stream = static_cast<PortAudioStream*>(device.backendData);
      if (device.GetEngine() != this || device.gone || stream == nullptr || !stream->running) {
        return;
      }
      const uint64_t callbacks = stream->callbacks.load(std::memory_order_relaxed);
      if (callbacks != stream->callbacksSeen) {
        stream->callbacksSeen = callbacks;
        stream->lastProgress = now;
      }
      const Clock::duration limit = callbacks == 0 ? kFirstCallbackLimit : kStallLimit;
      const bool ended = stream->finished.load() || Pa_IsStreamActive(stream->stream) != 1;
      stream->stalled = !ended && now - stream->lastProgress >= limit;
      if (ended || stream->stalled) {
        stale_ = true;
        device.Lose();
      } else {
        watching = true;
      }
    });
    if (!watching) timer_->stop();
  }

  std::unique_ptr<PortAudioWorker> worker_;  // set once, on the GUI thread
  PortAudioSystem system_;                   // on the worker
  std::atomic<bool> stale_{false};           // look for devices afresh before the next open
  std::atomic<int> retiring_{0};             // streams let go of and not yet closed
  // GUI thread.
  int open_ = 0;                   // devices open on this engine
  std::vector<DeviceInfo> known_;  // the devices of the last look that answered
  QPointer<QTimer> timer_;
};

}  // namespace

Engine* PortAudioEngine() {
  // Never destroyed: the worker, and threads that stop stalled streams, may
  // outlive main().
  static PortAudio* engine = new PortAudio;
  return engine;
}

}  // namespace wave::detail

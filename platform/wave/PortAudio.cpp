// SPDX-License-Identifier: GPL-3.0-or-later
// Wave devices on real sound cards through PortAudio: one PortAudio stream per
// open device, its callback feeding the common buffer hand-over, and a watch
// on every running stream that notices a device which stops on its own.
//
// A stream ends on its own when its device is unplugged or its sound server
// goes away: PortAudio then finishes the stream, or the callbacks simply stop
// coming. The watch sees either within a fraction of a second (or after
// kStallLimit without a callback) and lets the device go (Device::Lose): its
// buffers come back and later calls answer MMSYSERR_DEVICEGONE. PortAudio
// looks for devices afresh at the next open after every stream has closed,
// so that a sound server started again is found.
//
// A stalled stream's device may block PortAudio's stop and close for as long
// as its sound server stays silent (half a minute for a frozen PulseAudio). Such
// a stream is closed on a thread of its own, so that the GUI thread never
// waits for it; until that is done no device opens (MMSYSERR_ALLOCATED) and
// PortAudio is not started afresh, as PortAudio's bookkeeping of open streams
// takes only one thread at a time.
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/wave/Device.h"
#include "platform/wave/PortAudioStream.h"
#include "platform/wave/PortAudioSystem.h"

namespace wave::detail {

namespace {

using Clock = PortAudioStream::Clock;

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

// Stops and closes a stream and frees it. Any thread; one at a time.
void Shut(PortAudioStream* stream) {
  if (stream->stream != nullptr) {
    // Abort returns once the callback has run for the last time.
    if (stream->running) Pa_AbortStream(stream->stream);
    Pa_CloseStream(stream->stream);
  }
  delete stream;
}

class PortAudio final : public Engine {
 public:
  uint32_t NumDevs(bool output) override {
    if (!Ready()) return 0;
    return system_.Count(output);
  }

  std::vector<DeviceInfo> Devices(bool refresh) override {
    if (refresh && Idle()) {
      stale_ = !system_.Restart();
    } else if (!Ready()) {
      return {};
    }
    return system_.Devices();
  }

  MMRESULT Open(Device& device, uint32_t number) override {
    if (closing_.load() > 0) return MMSYSERR_ALLOCATED;
    if (!Ready()) return MMSYSERR_NODRIVER;
    const bool output = device.IsOutput();
    if (system_.Count(output) == 0) return Failed(MMSYSERR_NODRIVER);
    const PaDeviceIndex index = system_.Index(number, output);
    if (index == paNoDevice) return MMSYSERR_BADDEVICEID;
    const PaStreamParameters params = Parameters(device, index);
    const PaError check = IsFormatSupported(params, output, device.Format().nSamplesPerSec);
    if (check != paFormatIsSupported) {
      const MMRESULT mapped = MapError(check);
      return Failed(mapped == MMSYSERR_NOERROR ? WAVERR_BADFORMAT : mapped);
    }
    auto* stream = new PortAudioStream(&device);
    stream->index = index;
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
    if (stream == nullptr) return;
    device.backendData = nullptr;
    --open_;
    if (stream->stalled || closing_.load() > 0) {
      ShutElsewhere(stream);
    } else {
      Shut(stream);
    }
  }

 private:
  // No stream open and none closing: PortAudio may be ended and started again.
  bool Idle() const { return open_ == 0 && closing_.load() == 0; }

  // PortAudio is running, started afresh after a failure when it is idle.
  bool Ready() {
    if (stale_ && Idle()) {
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

  static PaStreamParameters Parameters(const Device& device, PaDeviceIndex index) {
    const WAVEFORMATEX& f = device.Format();
    PaStreamParameters params{};
    params.device = index;
    params.channelCount = f.nChannels;
    params.sampleFormat = f.wBitsPerSample == 8 ? paUInt8 : paInt16;
    // At least kMinLatency, and room for two buffers.
    params.suggestedLatency =
        SuggestedLatency(index, device.IsOutput(),
                         std::max(kMinLatency, 2.0 * device.firstBufferFrames / f.nSamplesPerSec));
    params.hostApiSpecificStreamInfo = nullptr;
    return params;
  }

  // Opens the device's stream once, with one callback per buffer of the first
  // prepared header where the library allows it.
  MMRESULT OpenStream(Device& device) {
    auto* stream = static_cast<PortAudioStream*>(device.backendData);
    if (stream->stream != nullptr) return MMSYSERR_NOERROR;
    const PaStreamParameters params = Parameters(device, stream->index);
    const double rate = device.Format().nSamplesPerSec;
    PaError error = paNoError;
    for (unsigned long frames : {static_cast<unsigned long>(device.firstBufferFrames),
                                 static_cast<unsigned long>(paFramesPerBufferUnspecified)}) {
      error = stream->Open(params, device.IsOutput(), rate, frames);
      if (error == paNoError) return MMSYSERR_NOERROR;
      if (frames == paFramesPerBufferUnspecified) break;
    }
    return Failed(MapError(error));
  }

  // Opens the device's stream where that has not happened yet, and starts it once.
  MMRESULT StartStream(Device& device) {
    if (MMRESULT r = OpenStream(device)) return r;
    auto* stream = static_cast<PortAudioStream*>(device.backendData);
    if (!stream->running) {
      const PaError error = Pa_StartStream(stream->stream);
      if (error != paNoError) return Failed(MapError(error));
      stream->running = true;
      stream->lastProgress = Clock::now();
      Watch();
    }
    return MMSYSERR_NOERROR;
  }

  // Closes `stream` on a thread of its own, the device already let go of.
  void ShutElsewhere(PortAudioStream* stream) {
    stream->Detach();
    closing_.fetch_add(1);
    std::thread([this, stream] {
      {
        std::lock_guard<std::mutex> lock(shutting_);
        Shut(stream);
      }
      closing_.fetch_sub(1);
    }).detach();
  }

  // ---- The watch over running streams ----

  void Watch() {
    if (timer_.isNull()) {
      timer_ = new QTimer(QCoreApplication::instance());
      timer_->setInterval(kWatchIntervalMs);
      QObject::connect(timer_.data(), &QTimer::timeout, timer_.data(), [this] { Look(); });
    }
    if (!timer_->isActive()) timer_->start();
  }

  // Lets go every device whose stream has ended or stalled; stops when no
  // stream runs any more.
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

  PortAudioSystem system_;
  bool stale_ = false;           // look for devices afresh before the next open
  int open_ = 0;                 // devices open on this engine, each with its stream
  std::atomic<int> closing_{0};  // streams being closed on threads of their own
  std::mutex shutting_;          // one of those closes at a time
  QPointer<QTimer> timer_;
};

}  // namespace

Engine* PortAudioEngine() {
  // Never destroyed: a thread that closes a stalled stream may outlive main().
  static PortAudio* engine = new PortAudio;
  return engine;
}

}  // namespace wave::detail

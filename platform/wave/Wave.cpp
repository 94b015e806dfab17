// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of the wave-device layer: handles, header bookkeeping, the
// hand-over of buffers between the GUI thread and a device thread, and the
// notifications. The backends only move audio.
#include "platform/wave/Wave.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "platform/wave/Device.h"

namespace wave {
namespace detail {

namespace {

std::set<Device*>& Registry() {
  static std::set<Device*> registry;
  return registry;
}

bool haveBackend = false;
Backend backend = Backend::PortAudio;

Engine* EngineFor(Backend b) {
  switch (b) {
    case Backend::PortAudio:
      return PortAudioEngine();
    case Backend::Bench:
      return BenchEngine();
    case Backend::Fault:
      return FaultEngine();
  }
  return PortAudioEngine();
}

void Choose(Backend b) {
  backend = b;
  haveBackend = true;
  EngineFor(b)->Selected(true);
}

}  // namespace

Engine* CurrentEngine() {
  return EngineFor(CurrentBackend());
}

void ForEachDeviceImpl(void (*fn)(Device&, void*), void* context) {
  // Copy first: the callback may close devices.
  const std::set<Device*> devices = Registry();
  for (Device* d : devices) {
    if (Registry().count(d)) fn(*d, context);
  }
}

Device::Device(bool output, const WAVEFORMATEX& format, QObject* callback, Engine* engine)
    : output_(output), format_(format), callback_(callback), engine_(engine) {}

Device::~Device() = default;

bool Device::StartNotifier() {
  return wakeUp_.Start([this] { DrainDone(); });
}

void Device::Signal() {
  wakeUp_.Wake();
}

void Device::Post(int message, WAVEHDR* header) {
  if (callback_.isNull()) return;
  QCoreApplication::postEvent(callback_.data(), new WaveEvent(message, this, header));
}

// ---- Device thread ------------------------------------------------------------

uint32_t Device::Render(uint8_t* out, uint32_t frames) {
  const uint32_t align = format_.nBlockAlign;
  const uint8_t silence = SilenceByte(format_.wBitsPerSample);
  active_.store(true, std::memory_order_seq_cst);
  if (halt_.load(std::memory_order_seq_cst)) {
    active_.store(false, std::memory_order_seq_cst);
    std::memset(out, silence, size_t{frames} * align);
    return 0;
  }
  frames_.fetch_add(frames, std::memory_order_relaxed);
  uint32_t played = frames;
  bool finished = false;
  if (paused_.load(std::memory_order_acquire)) {
    std::memset(out, silence, size_t{frames} * align);
    if (current_ == nullptr && submitted_.Empty()) played = 0;
  } else {
    uint32_t done = 0;
    while (done < frames) {
      if (current_ == nullptr) {
        if (!submitted_.TryPop(&current_)) break;
        position_ = 0;
      }
      const uint32_t usable = current_->dwBufferLength - current_->dwBufferLength % align;
      const uint32_t n = std::min((usable - position_) / align, frames - done);
      std::memcpy(out + size_t{done} * align, current_->lpData + position_, size_t{n} * align);
      done += n;
      position_ += n * align;
      if (position_ >= usable) {
        done_.TryPush(current_);  // cannot fail: at most kMaxQueued buffers are out
        current_ = nullptr;
        finished = true;
      }
    }
    if (done < frames) {
      std::memset(out + size_t{done} * align, silence, size_t{frames - done} * align);
      silentFrames_.fetch_add(frames - done, std::memory_order_relaxed);
      played = done;
    }
  }
  active_.store(false, std::memory_order_seq_cst);
  if (finished) Signal();
  return played;
}

void Device::Capture(const uint8_t* in, uint32_t frames) {
  const uint32_t align = format_.nBlockAlign;
  active_.store(true, std::memory_order_seq_cst);
  if (halt_.load(std::memory_order_seq_cst) || !started_.load(std::memory_order_acquire)) {
    active_.store(false, std::memory_order_seq_cst);
    return;
  }
  frames_.fetch_add(frames, std::memory_order_relaxed);
  bool finished = false;
  uint32_t done = 0;
  while (done < frames) {
    if (current_ == nullptr) {
      if (!submitted_.TryPop(&current_)) break;
      position_ = 0;
    }
    const uint32_t usable = current_->dwBufferLength - current_->dwBufferLength % align;
    const uint32_t n = std::min((usable - position_) / align, frames - done);
    std::memcpy(current_->lpData + position_, in + size_t{done} * align, size_t{n} * align);
    done += n;
    position_ += n * align;
    if (position_ >= usable) {
      current_->dwBytesRecorded = position_;
      done_.TryPush(current_);
      current_ = nullptr;
      finished = true;
    }
  }
  if (done < frames) droppedFrames_.fetch_add(frames - done, std::memory_order_relaxed);
  active_.store(false, std::memory_order_seq_cst);
  if (finished) Signal();
}

// ---- GUI thread -----------------------------------------------------------------

void Device::Halt() {
  halt_.store(true, std::memory_order_seq_cst);
  // The device thread's critical section is a few memcpy calls long.
  while (active_.load(std::memory_order_seq_cst)) std::this_thread::yield();
}

void Device::Resume() {
  halt_.store(false, std::memory_order_seq_cst);
}

int Device::DrainDone() {
  wakeUp_.Acknowledge();
  int drained = 0;
  WAVEHDR* header = nullptr;
  while (done_.TryPop(&header)) {
    // The device finishes buffers in queue order, so this is the oldest one.
    Q_ASSERT(queuedCount_ > 0 && queued_[queuedHead_] == header);
    queuedHead_ = (queuedHead_ + 1) % kMaxQueued;
    --queuedCount_;
    header->dwFlags = (header->dwFlags | WHDR_DONE) & ~WHDR_INQUEUE;
    Post(OutMessage(), header);
    ++drained;
  }
  return drained;
}

void Device::ReturnAll() {
  Halt();
  DrainDone();
  if (current_ != nullptr && !output_) current_->dwBytesRecorded = position_;
  current_ = nullptr;
  position_ = 0;
  WAVEHDR* header = nullptr;
  while (submitted_.TryPop(&header)) {
  }
  while (queuedCount_ > 0) {
    header = queued_[queuedHead_];
    queuedHead_ = (queuedHead_ + 1) % kMaxQueued;
    --queuedCount_;
    header->dwFlags = (header->dwFlags | WHDR_DONE) & ~WHDR_INQUEUE;
    Post(OutMessage(), header);
  }
  if (!output_) started_.store(false, std::memory_order_release);
  Resume();
}

void Device::Lose() {
  if (gone) return;
  ReturnAll();
  gone = true;
}

MMRESULT Device::Queue(WAVEHDR* header) {
  if (queuedCount_ >= kMaxQueued) return MMSYSERR_NOMEM;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  if (!output_) header->dwBytesRecorded = 0;
  queued_[(queuedHead_ + queuedCount_) % kMaxQueued] = header;
  ++queuedCount_;
  submitted_.TryPush(header);  // room is guaranteed by the count above
  return MMSYSERR_NOERROR;
}

void Device::Stats(DeviceStats* stats) const {
  stats->frames = frames_.load(std::memory_order_relaxed);
  stats->droppedFrames = droppedFrames_.load(std::memory_order_relaxed);
  stats->silentFrames = silentFrames_.load(std::memory_order_relaxed);
  stats->xruns = xruns_.load(std::memory_order_relaxed);
}

}  // namespace detail

// ---- The API ------------------------------------------------------------------------

using detail::Device;
using detail::Registry;

namespace {

Device* Live(void* handle, bool output) {
  auto* device = static_cast<Device*>(handle);
  if (handle == nullptr || Registry().count(device) == 0 || device->IsOutput() != output) {
    return nullptr;
  }
  return device;
}

bool FormatUsable(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nChannels == 0 || f.nSamplesPerSec == 0) return false;
  return f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

MMRESULT Open(bool output, void** handle, uint32_t number, const WAVEFORMATEX* format,
              QObject* callback) {
  if (handle == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
  if (!FormatUsable(*format)) return WAVERR_BADFORMAT;
  if (QCoreApplication::instance() == nullptr) return MMSYSERR_ERROR;
  detail::Engine* engine = detail::EngineFor(CurrentBackend());
  Device* device = output ? static_cast<Device*>(new OutputDevice(true, *format, callback, engine))
                          : new InputDevice(false, *format, callback, engine);
  if (!device->StartNotifier()) {
    delete device;
    return MMSYSERR_NOMEM;
  }
  if (MMRESULT r = engine->Open(*device, number)) {
    delete device;
    return r;
  }
  Registry().insert(device);
  *handle = device;
  device->Post(output ? MM_WOM_OPEN : MM_WIM_OPEN, nullptr);
  return MMSYSERR_NOERROR;
}

MMRESULT CheckHeader(const WAVEHDR* header, uint32_t size) {
  if (header == nullptr || size != kWaveHdrSize) return MMSYSERR_INVALPARAM;
  if (header->lpData == nullptr || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

MMRESULT Prepare(void* handle, bool output, WAVEHDR* header, uint32_t size) {
  Device* device = Live(handle, output);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  if (MMRESULT r = CheckHeader(header, size)) return r;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  if (device->firstBufferFrames == 0) {
    device->firstBufferFrames = header->dwBufferLength / device->BlockAlign();
  }
  if (MMRESULT r = device->GetEngine()->Prepare(*device, *header)) return r;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT Unprepare(void* handle, bool output, WAVEHDR* header, uint32_t size) {
  Device* device = Live(handle, output);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  if (header == nullptr || size != kWaveHdrSize) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT Submit(void* handle, bool output, WAVEHDR* header, uint32_t size) {
  Device* device = Live(handle, output);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  if (MMRESULT r = CheckHeader(header, size)) return r;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  if (device->QueuedCount() >= detail::kMaxQueued) return MMSYSERR_NOMEM;
  if (MMRESULT r = device->GetEngine()->Submit(*device, *header)) return r;
  return device->Queue(header);
}

MMRESULT Reset(void* handle, bool output) {
  Device* device = Live(handle, output);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  device->ReturnAll();
  return MMSYSERR_NOERROR;
}

MMRESULT Close(void* handle, bool output) {
  Device* device = Live(handle, output);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->DrainDone();
  // Only the GUI thread adds buffers, so an empty queue stays empty from here.
  if (device->QueuedCount() > 0) return WAVERR_STILLPLAYING;
  device->GetEngine()->Close(*device);
  device->Post(output ? MM_WOM_CLOSE : MM_WIM_CLOSE, nullptr);
  Registry().erase(device);
  delete device;
  return MMSYSERR_NOERROR;
}

MMRESULT GetStats(void* handle, bool output, DeviceStats* stats) {
  Device* device = Live(handle, output);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (stats == nullptr) return MMSYSERR_INVALPARAM;
  device->Stats(stats);
  return MMSYSERR_NOERROR;
}

const char* KnownText(MMRESULT code) {
  switch (code) {
    case MMSYSERR_NOERROR:
      return "The operation completed successfully.";
    case MMSYSERR_ERROR:
      return "An unspecified error occurred in the sound system.";
    case MMSYSERR_BADDEVICEID:
      return "The device number is out of range.";
    case MMSYSERR_ALLOCATED:
      return "The sound device is already in use.";
    case MMSYSERR_INVALHANDLE:
      return "The device handle does not belong to an open device.";
    case MMSYSERR_NODRIVER:
      return "No sound driver is available.";
    case MMSYSERR_NOMEM:
      return "There is not enough memory for this operation.";
    case MMSYSERR_INVALPARAM:
      return "A parameter passed to the sound system is invalid.";
    case WAVERR_BADFORMAT:
      return "The device does not support this wave format.";
    case WAVERR_STILLPLAYING:
      return "Buffers are still queued on the device.";
    case WAVERR_UNPREPARED:
      return "The wave buffer has not been prepared.";
    case MMSYSERR_DEVICEGONE:
      return "The sound device is no longer available.";
    case MMSYSERR_NOTANSWERING:
      return "The sound device does not answer (the sound server may be frozen).";
    default:
      return nullptr;
  }
}

MMRESULT ErrorText(MMRESULT code, char* text, uint32_t size) {
  if (text == nullptr || size == 0) return MMSYSERR_INVALPARAM;
  char unknown[48];
  const char* message = KnownText(code);
  if (message == nullptr) {
    std::snprintf(unknown, sizeof unknown, "Unknown wave error %u", static_cast<unsigned>(code));
    message = unknown;
  }
  const size_t n = std::min<size_t>(std::strlen(message), size - 1);
  std::memcpy(text, message, n);
  text[n] = '\0';
  return MMSYSERR_NOERROR;
}

}  // namespace

// ---- Output ----

MMRESULT waveOutOpen(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format,
                     QObject* callback, uintptr_t, uint32_t) {
  if (handle == nullptr) return MMSYSERR_INVALPARAM;
  void* h = nullptr;
  const MMRESULT r = Open(true, &h, device, format, callback);
  if (r == MMSYSERR_NOERROR) *handle = static_cast<OutputDevice*>(static_cast<Device*>(h));
  return r;
}
MMRESULT waveOutPrepareHeader(HWAVEOUT h, WAVEHDR* header, uint32_t size) {
  return Prepare(h, true, header, size);
}
MMRESULT waveOutUnprepareHeader(HWAVEOUT h, WAVEHDR* header, uint32_t size) {
  return Unprepare(h, true, header, size);
}
MMRESULT waveOutWrite(HWAVEOUT h, WAVEHDR* header, uint32_t size) {
  return Submit(h, true, header, size);
}
MMRESULT waveOutPause(HWAVEOUT h) {
  Device* device = Live(h, true);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  device->SetPaused(true);
  return MMSYSERR_NOERROR;
}
MMRESULT waveOutRestart(HWAVEOUT h) {
  Device* device = Live(h, true);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  device->SetPaused(false);
  return MMSYSERR_NOERROR;
}
MMRESULT waveOutReset(HWAVEOUT h) {
  return Reset(h, true);
}
MMRESULT waveOutClose(HWAVEOUT h) {
  return Close(h, true);
}
MMRESULT waveOutGetErrorTextA(MMRESULT code, char* text, uint32_t size) {
  return ErrorText(code, text, size);
}
uint32_t waveOutGetNumDevs() {
  return detail::EngineFor(CurrentBackend())->NumDevs(true);
}
MMRESULT waveOutGetStats(HWAVEOUT h, DeviceStats* stats) {
  return GetStats(h, true, stats);
}

// ---- Input ----

MMRESULT waveInOpen(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, QObject* callback,
                    uintptr_t, uint32_t) {
  if (handle == nullptr) return MMSYSERR_INVALPARAM;
  void* h = nullptr;
  const MMRESULT r = Open(false, &h, device, format, callback);
  if (r == MMSYSERR_NOERROR) *handle = static_cast<InputDevice*>(static_cast<Device*>(h));
  return r;
}
MMRESULT waveInPrepareHeader(HWAVEIN h, WAVEHDR* header, uint32_t size) {
  return Prepare(h, false, header, size);
}
MMRESULT waveInUnprepareHeader(HWAVEIN h, WAVEHDR* header, uint32_t size) {
  return Unprepare(h, false, header, size);
}
MMRESULT waveInAddBuffer(HWAVEIN h, WAVEHDR* header, uint32_t size) {
  return Submit(h, false, header, size);
}
MMRESULT waveInStart(HWAVEIN h) {
  Device* device = Live(h, false);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (device->gone) return MMSYSERR_DEVICEGONE;
  if (device->Started()) return MMSYSERR_NOERROR;
  if (MMRESULT r = device->GetEngine()->Start(*device)) return r;
  device->SetStarted(true);
  return MMSYSERR_NOERROR;
}
MMRESULT waveInReset(HWAVEIN h) {
  return Reset(h, false);
}
MMRESULT waveInClose(HWAVEIN h) {
  return Close(h, false);
}
MMRESULT waveInGetErrorTextA(MMRESULT code, char* text, uint32_t size) {
  return ErrorText(code, text, size);
}
uint32_t waveInGetNumDevs() {
  return detail::EngineFor(CurrentBackend())->NumDevs(false);
}
MMRESULT waveInGetStats(HWAVEIN h, DeviceStats* stats) {
  return GetStats(h, false, stats);
}

// ---- Backend choice ----

bool BackendFromEnvironment(Backend* result, std::string* error) {
  const char* value = std::getenv("ZERDAK_AUDIO");
  const std::string name = value ? value : "";
  if (name.empty() || name == "portaudio") {
    *result = Backend::PortAudio;
    return true;
  }
  if (name == "bench") {
    *result = Backend::Bench;
    return true;
  }
  if (error) {
    *error = "ZERDAK_AUDIO=" + name + " is not a known audio backend (use portaudio or bench)";
  }
  return false;
}

Backend CurrentBackend() {
  if (!detail::haveBackend) {
    std::string error;
    Backend b = Backend::PortAudio;
    if (!BackendFromEnvironment(&b, &error)) {
      std::fprintf(stderr, "%s; using portaudio\n", error.c_str());
      b = Backend::PortAudio;
    }
    detail::Choose(b);
  }
  return detail::backend;
}

bool SelectBackend(Backend b) {
  if (!Registry().empty()) return false;
  if (detail::haveBackend) detail::EngineFor(detail::backend)->Selected(false);
  detail::Choose(b);
  return true;
}

}  // namespace wave

// SPDX-License-Identifier: GPL-3.0-or-later
// Internal: the object behind every wave handle, and the interface each backend
// (PortAudio, bench, and the fault device around the bench) implements. Not for
// use outside platform/wave.
#pragma once

#include <QPointer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wave/Devices.h"
#include "platform/wave/GuiWakeUp.h"
#include "platform/wave/SpscRing.h"
#include "platform/wave/Wave.h"

class QObject;

namespace wave::detail {

constexpr std::size_t kMaxQueued = 64;  // buffers one device can hold at once

// The byte that PCM samples of `bitsPerSample` bits are silent with: 8-bit
// samples are unsigned around 0x80, 16-bit ones signed around 0.
constexpr uint8_t SilenceByte(uint16_t bitsPerSample) {
  return bitsPerSample == 8 ? 0x80 : 0x00;
}

class Device;

// What a backend does for the common layer. All calls on the GUI thread. The
// common layer checks handles, headers and the device's state first; a step
// that the backend refuses (a result other than MMSYSERR_NOERROR) is not taken,
// and the API call answers that result.
class Engine {
 public:
  virtual ~Engine() = default;
  // This backend becomes the process's backend (true) or stops being it
  // (false); no device is open either time.
  virtual void Selected(bool /*selected*/) {}
  virtual uint32_t NumDevs(bool output) = 0;
  // Every device this backend offers, in number order; `refresh` as in
  // wave::ListDevices.
  virtual std::vector<DeviceInfo> Devices(bool refresh) = 0;
  // Attaches `device` (format already checked for PCM consistency) to device
  // number `number` (WAVE_MAPPER for the default).
  virtual MMRESULT Open(Device& device, uint32_t number) = 0;
  // A header of `device` is being prepared (the first one tells the buffer size).
  virtual MMRESULT Prepare(Device&, const WAVEHDR&) { return MMSYSERR_NOERROR; }
  // A prepared header is about to be queued: written (output) or added (input).
  virtual MMRESULT Submit(Device&, const WAVEHDR&) { return MMSYSERR_NOERROR; }
  // Input: recording is about to start.
  virtual MMRESULT Start(Device&) { return MMSYSERR_NOERROR; }
  // Detaches `device`; afterwards no device thread touches it any more.
  virtual void Close(Device& device) = 0;
};

class Device {
 public:
  Device(bool output, const WAVEFORMATEX& format, QObject* callback, Engine* engine);
  virtual ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // ---- Device thread ----
  // Fills `frames` frames of `out` from the queued buffers, silence where there
  // are none (or while paused or halted). Returns how many leading frames count
  // as played: `frames`, unless the queue ran dry, then the frames before that.
  uint32_t Render(uint8_t* out, uint32_t frames);
  // Records `frames` frames of `in` into the queued buffers (only after start).
  void Capture(const uint8_t* in, uint32_t frames);
  // Counts an over- or underflow reported by the sound system.
  void CountXrun() { xruns_.fetch_add(1, std::memory_order_relaxed); }

  // ---- GUI thread ----
  bool StartNotifier();  // the GUI thread's wake-up; false when that fails
  void Post(int message, WAVEHDR* header);
  // Turns finished buffers into notifications. Returns how many.
  int DrainDone();
  // Stops the device thread's use of the queue, gives back every buffer (in
  // order, with notifications) and lets the device thread go on. Input stops.
  void ReturnAll();
  // The device has vanished (its backend says so): every buffer comes back as
  // by ReturnAll, and every later call on it but close answers
  // MMSYSERR_DEVICEGONE.
  void Lose();
  MMRESULT Queue(WAVEHDR* header);  // hands a checked header to the device thread
  size_t QueuedCount() const { return queuedCount_; }
  void SetPaused(bool paused) { paused_.store(paused, std::memory_order_release); }
  void SetStarted(bool started) { started_.store(started, std::memory_order_release); }
  bool Started() const { return started_.load(std::memory_order_acquire); }
  void Stats(DeviceStats* stats) const;

  bool IsOutput() const { return output_; }
  const WAVEFORMATEX& Format() const { return format_; }
  uint32_t BlockAlign() const { return format_.nBlockAlign; }
  Engine* GetEngine() const { return engine_; }
  int OutMessage() const { return output_ ? MM_WOM_DONE : MM_WIM_DATA; }

  // GUI thread: the device has vanished (see Lose).
  bool gone = false;
  // GUI thread: frames of the first prepared header.
  uint32_t firstBufferFrames = 0;
  // The bench's play position of this output in bench frames: set on the GUI
  // thread at open, before the device joins the room; from then on the bench's
  // clock thread only (the GUI thread on the manual clock).
  int64_t clock = 0;
  // GUI thread: the backend's own per-device state (PortAudio's stream), set in
  // Engine::Open and let go of in Engine::Close (or before, when the backend
  // gives it up); the device thread never reads it.
  void* backendData = nullptr;

 private:
  void Halt();
  void Resume();
  void Signal();

  const bool output_;
  const WAVEFORMATEX format_;
  QPointer<QObject> callback_;
  Engine* const engine_;

  SpscRing<WAVEHDR*, kMaxQueued> submitted_;  // GUI -> device thread
  SpscRing<WAVEHDR*, kMaxQueued> done_;       // device thread -> GUI
  GuiWakeUp wakeUp_;

  // GUI thread: every buffer handed over and not yet given back, in order.
  WAVEHDR* queued_[kMaxQueued] = {};
  size_t queuedHead_ = 0;
  size_t queuedCount_ = 0;

  // Device thread (the GUI thread only while halted).
  WAVEHDR* current_ = nullptr;
  uint32_t position_ = 0;  // bytes of current_ played or recorded

  std::atomic<bool> halt_{false};
  std::atomic<bool> active_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> started_{false};
  std::atomic<uint64_t> frames_{0};
  std::atomic<uint64_t> droppedFrames_{0};
  std::atomic<uint64_t> silentFrames_{0};
  std::atomic<uint64_t> xruns_{0};
};

// Backends, created on first use and kept for the whole process.
Engine* BenchEngine();
Engine* PortAudioEngine();
Engine* FaultEngine();  // wraps the bench
// The engine of the current backend (GUI thread).
Engine* CurrentEngine();

// While held, the bench runs on its manual clock whatever bench::SetClockMode
// chose. GUI thread, while no bench device is open.
void HoldBenchManualClock(bool hold);

// Every live device, for the backends (GUI thread).
void ForEachDeviceImpl(void (*fn)(Device&, void*), void* context);
template <typename F>
void ForEachDevice(F f) {
  ForEachDeviceImpl([](Device& d, void* c) { (*static_cast<F*>(c))(d); }, &f);
}

}  // namespace wave::detail

namespace wave {
struct OutputDevice : detail::Device {
  using Device::Device;
};
struct InputDevice : detail::Device {
  using Device::Device;
};
}  // namespace wave

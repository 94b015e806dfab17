// SPDX-License-Identifier: GPL-3.0-or-later
// One open device's PortAudio stream: the callbacks that feed the device, the
// marks the watch reads, and letting go of the device while PortAudio may still
// call back. Internal to platform/wave.
#pragma once

#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace wave::detail {

class Device;

struct PortAudioStream {
  using Clock = std::chrono::steady_clock;

  explicit PortAudioStream(Device* device) : device_(device) {}

  // Opens the PortAudio stream with `params` for the device's direction, the
  // callbacks pointing here. GUI thread, before Detach.
  PaError Open(const PaStreamParameters& params, bool output, double rate, unsigned long frames);
  // From now on the callbacks leave the device alone (output plays silence);
  // returns once no callback is inside it. GUI thread.
  void Detach();

  // PortAudio's thread: the stream callback and the one at the stream's end.
  static int Callback(const void* input, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags, void* user);
  static void Finished(void* user);

  PaStream* stream = nullptr;
  PaDeviceIndex index = paNoDevice;
  // Set on PortAudio's thread, read by the watch.
  std::atomic<uint64_t> callbacks{0};
  std::atomic<bool> finished{false};
  // GUI thread.
  bool running = false;
  bool stalled = false;  // the watch let the device go for want of callbacks
  uint64_t callbacksSeen = 0;
  Clock::time_point lastProgress;

 private:
  std::atomic<Device*> device_;
  std::atomic<bool> inCallback_{false};
  // The stream's output frame and silence, for the callbacks after Detach.
  size_t frameBytes_ = 0;
  uint8_t silence_ = 0;
};

}  // namespace wave::detail

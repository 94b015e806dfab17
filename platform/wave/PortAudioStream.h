// SPDX-License-Identifier: GPL-3.0-or-later
// One open device's PortAudio stream: the callbacks that feed the device, the
// marks the watch reads, and tying the callbacks to the device and letting it
// go again while PortAudio may still call back. Internal to platform/wave.
//
// Threads: the PortAudio worker opens and starts the stream while the GUI
// thread waits for it; the GUI thread reads the stream's state only after such
// a call has answered. The callbacks reach the device only between Attach and
// Detach, so that a stream whose start was given up never touches its device.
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

  // For `device`'s format; the callbacks leave the device alone until Attach.
  // GUI thread.
  explicit PortAudioStream(const Device& device);

  // Opens the PortAudio stream with `params` for the direction, the callbacks
  // pointing here. PortAudio worker.
  PaError Open(const PaStreamParameters& params, bool output, double rate, unsigned long frames);
  // From now on the callbacks feed `device`. GUI thread, after the start.
  void Attach(Device* device);
  // From now on the callbacks leave the device alone (output plays silence);
  // returns once no callback is inside it. GUI thread.
  void Detach();

  // PortAudio's thread: the stream callback and the one at the stream's end.
  static int Callback(const void* input, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags, void* user);
  static void Finished(void* user);

  // Set on the worker while the GUI thread waits.
  PaStream* stream = nullptr;
  bool running = false;
  // GUI thread.
  PaDeviceIndex index = paNoDevice;
  bool stalled = false;  // the watch let the device go for want of callbacks
  uint64_t callbacksSeen = 0;
  Clock::time_point lastProgress;
  // Set on PortAudio's thread, read by the watch.
  std::atomic<uint64_t> callbacks{0};
  std::atomic<bool> finished{false};

 private:
  std::atomic<Device*> device_{nullptr};
  std::atomic<bool> inCallback_{false};
  // The device's frame and silence, for the callbacks while it is not attached.
  const size_t frameBytes_;
  const uint8_t silence_;
};

}  // namespace wave::detail

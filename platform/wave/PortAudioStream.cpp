// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave/PortAudioStream.h"

#include <cstring>
#include <thread>

#include "platform/wave/Device.h"

namespace wave::detail {

PortAudioStream::PortAudioStream(const Device& device)
    : frameBytes_(device.BlockAlign()), silence_(SilenceByte(device.Format().wBitsPerSample)) {}

PaError PortAudioStream::Open(const PaStreamParameters& params, bool output, double rate,
                              unsigned long frames) {
  // Exactly one direction is passed, which is how Callback later tells playback from recording: by
  // the buffer that is not null. PortAudio keeps the pointer to this object, so it must stay at
  // its address until the stream is closed.
  const PaError error =
      Pa_OpenStream(&stream, output ? nullptr : &params, output ? &params : nullptr, rate, frames,
                    paClipOff, &PortAudioStream::Callback, this);
  if (error != paNoError) {
    stream = nullptr;
    return error;
  }
  // PortAudio accepts this callback only while the stream is stopped, so it is set here, before
  // the start.
  Pa_SetStreamFinishedCallback(stream, &PortAudioStream::Finished);
  return paNoError;
}

void PortAudioStream::Attach(Device* device) {
  device_.store(device, std::memory_order_seq_cst);
}

void PortAudioStream::Detach() {
  device_.store(nullptr, std::memory_order_seq_cst);
  // A callback that read the device before it was cleared is a few copies long.
  while (inCallback_.load(std::memory_order_seq_cst)) std::this_thread::yield();
}

int PortAudioStream::Callback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags,
                              void* user) {
  auto* self = static_cast<PortAudioStream*>(user);
  self->callbacks.fetch_add(1, std::memory_order_relaxed);
  // The flag goes up before the device is read, and Detach clears the device before it reads the
  // flag. In sequentially consistent order at least one side sees the other: this callback finds
  // null, or Detach waits for it. Weaker ordering would let both miss.
  self->inCallback_.store(true, std::memory_order_seq_cst);
  Device* device = self->device_.load(std::memory_order_seq_cst);
  const auto count = static_cast<uint32_t>(frames);
  if (device == nullptr) {
    // Not attached: silence.
    if (output != nullptr) std::memset(output, self->silence_, frames * self->frameBytes_);
  } else if (output != nullptr) {
    if (flags & paOutputUnderflow) device->CountXrun();
    device->Render(static_cast<uint8_t*>(output), count);
  } else if (input != nullptr) {
    if (flags & paInputOverflow) device->CountXrun();
    device->Capture(static_cast<const uint8_t*>(input), count);
  }
  // Lowered only after the last use of the device, since Detach may return at once and its caller
  // may then let the device go.
  self->inCallback_.store(false, std::memory_order_seq_cst);
  return paContinue;
}

void PortAudioStream::Finished(void* user) {
  static_cast<PortAudioStream*>(user)->finished.store(true);
}

}  // namespace wave::detail

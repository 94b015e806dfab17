// SPDX-License-Identifier: GPL-3.0-or-later
// PortAudio itself: starting it quietly, looking for devices, numbering them
// and asking each for the measurement's format. Internal to platform/wave.
//
// Numbering: number 0 opens the system's default output device for output and
// its default input device for input (PortAudioHost.h: on ALSA both are the
// "default" PCM, which a sound server serves where one runs; on Windows
// WASAPI's defaults where they take the measurement's format, else MME's).
// The other devices follow in PortAudio's order; a device is left out when
// number 0 already opens it in every direction it has channels for, so that
// it is not listed twice.
//
// Threads: the PortAudio worker (PortAudioWorker.h) only.
#pragma once

#include <portaudio.h>

#include <cstdint>
#include <vector>

#include "platform/wave/Devices.h"

namespace wave::detail {

class PortAudioSystem {
 public:
  // Starts PortAudio and looks for devices, unless it runs already. False when
  // PortAudio cannot start.
  bool Ensure();
  // Ends PortAudio and starts it again, so that it looks for devices afresh.
  // Only while none of its streams is open.
  bool Restart();

  // The PortAudio device that `number` opens (WAVE_MAPPER: as 0); paNoDevice
  // when there is none in that direction.
  PaDeviceIndex Index(uint32_t number, bool output) const;
  // How many numbers open a device in that direction.
  uint32_t Count(bool output) const;
  // The devices with their format checks, from the last look.
  const std::vector<DeviceInfo>& Devices() const { return devices_; }

 private:
  struct Entry {
    PaDeviceIndex input = paNoDevice;
    PaDeviceIndex output = paNoDevice;
  };
  bool Start();
  void Number();
  DeviceInfo Describe(uint32_t number, const Entry& entry) const;

  bool running_ = false;
  std::vector<Entry> entries_;  // by device number
  std::vector<DeviceInfo> devices_;
};

// The least latency asked of a device, in seconds: the measurement does not
// depend on it, but a sound server that runs dry inserts silence and shifts
// everything after it.
constexpr double kMinLatency = 0.25;

// The latency asked of a device: its own high latency, at least `least` seconds.
double SuggestedLatency(PaDeviceIndex index, bool output, double least);

// Whether the device of `params` opens in that direction at `rate`
// (Pa_IsFormatSupported for an output or an input stream).
PaError IsFormatSupported(const PaStreamParameters& params, bool output, double rate);

}  // namespace wave::detail

// SPDX-License-Identifier: GPL-3.0-or-later
// The sound devices that the current backend offers, and finding one by number
// or by name, for the device choice of the window and of the command line.
//
// Device numbers are the ones waveOutOpen and waveInOpen take, the same number
// for both directions. Device 0 is the system's default device (on PortAudio
// its default output and its default input); after it come the other devices in
// the backend's order. A device has input channels, output channels or both.
//
// Threads: GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wave {

enum class Direction { Input, Output };

// Whether a device opens the measurement's format (44.1 kHz, 16 bits, stereo)
// in one direction.
enum class FormatCheck {
  Supported,
  Unsupported,  // the device refuses the format
  Unavailable,  // the device could not be asked: busy, or its server is gone
  NoChannels,   // the device has no channels in this direction
};

struct DeviceInfo {
  uint32_t number = 0;
  std::string name;
  std::string hostApi;  // the sound system it belongs to ("ALSA", "JACK", ...)
  int inputChannels = 0;
  int outputChannels = 0;
  FormatCheck record = FormatCheck::NoChannels;
  FormatCheck play = FormatCheck::NoChannels;

  FormatCheck Check(Direction direction) const {
    return direction == Direction::Input ? record : play;
  }
  bool Has(Direction direction) const {
    return (direction == Direction::Input ? inputChannels : outputChannels) > 0;
  }
};

// The measurement's format, which the checks above ask each device for.
constexpr uint32_t kCheckedRate = 44100;
constexpr int kCheckedChannels = 2;

// Every device of the current backend, device 0 first. With `refresh`, and
// while no device of the backend is open, the backend looks for devices afresh
// (a sound card plugged in since, a sound server started again) and asks each
// one for the format; otherwise it answers from its last look, which it
// repeats by itself after a device has failed. The simulated bench and the
// fault device have one device.
std::vector<DeviceInfo> ListDevices(bool refresh = true);

// How a device is named: as typed (the command line's --input and --output),
// or as saved (the devices dialog keeps a device's whole name).
enum class Naming { kTyped, kSaved };

// The device that `text` names for `direction` among `devices`. Typed: a
// device number ("3"), a device's whole name, or a part of exactly one name
// (letter case ignored). Saved: exactly a device's whole name, the first with
// channels in that direction, so that a device that has gone is not taken
// for another. Returns false with an English `error` that says why: no such
// number, no name that matches, several that match (naming them), or a device
// without channels in that direction. A device that refuses the format is
// still found; opening it then fails with the device's own reason.
bool FindDevice(const std::vector<DeviceInfo>& devices, const std::string& text,
                Direction direction, uint32_t* number, std::string* error,
                Naming naming = Naming::kTyped);

// The same against ListDevices(false): for "--input 3" or "--input 'USB Audio'".
bool FindDevice(const std::string& text, Direction direction, uint32_t* number, std::string* error);

}  // namespace wave

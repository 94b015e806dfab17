// SPDX-License-Identifier: GPL-3.0-or-later
// A device as PortAudio on ALSA lists it, for tests that hand a made-up device
// list to the code that reads one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wave/Devices.h"

namespace wave::test {

// Device `number` with `in` input and `out` output channels; a direction with
// channels opens the measurement's format as `record` or `play` say, one
// without answers NoChannels.
inline DeviceInfo Device(uint32_t number, const std::string& name, int in, int out,
                         FormatCheck record = FormatCheck::Supported,
                         FormatCheck play = FormatCheck::Supported) {
  DeviceInfo device;
  device.number = number;
  device.name = name;
  device.hostApi = "ALSA";
  device.inputChannels = in;
  device.outputChannels = out;
  device.record = in > 0 ? record : FormatCheck::NoChannels;
  device.play = out > 0 ? play : FormatCheck::NoChannels;
  return device;
}

}  // namespace wave::test

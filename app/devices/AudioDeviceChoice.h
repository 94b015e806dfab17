// SPDX-License-Identifier: GPL-3.0-or-later
// The sound devices chosen for the measurement, by name, kept across starts in
// the settings of organisation and application "Zerdak", and turned into the
// device numbers of the moment.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave/Devices.h"

struct AudioDeviceChoice {
  std::string input;   // device name; "" for the system's default device
  std::string output;  // likewise
};

AudioDeviceChoice LoadAudioDeviceChoice();
void SaveAudioDeviceChoice(const AudioDeviceChoice& choice);

// The device numbers of a choice among `devices`.
struct AudioDeviceNumbers {
  uint32_t input = 0;
  uint32_t output = 0;
  // The chosen name where no device of that name has channels in that
  // direction any more; its number is then 0, the default device.
  std::string missingInput;
  std::string missingOutput;
};

AudioDeviceNumbers ResolveAudioDevices(const AudioDeviceChoice& choice,
                                       const std::vector<wave::DeviceInfo>& devices);

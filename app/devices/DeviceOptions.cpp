// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/devices/DeviceOptions.h"

#include <vector>

#include "platform/wave/Devices.h"

namespace {

// Turns the texts of the two device options into device numbers, using one device list for both.
// Input is resolved before output and the first failure ends the work, so `error` names a single
// option.
bool Find(const std::vector<wave::DeviceInfo>& devices, const char* option, const std::string& text,
          wave::Direction direction, uint32_t* number, std::string* error) {
  if (text.empty()) {
    *number = 0;
    return true;
  }
  std::string why;
  if (wave::FindDevice(devices, text, direction, number, &why)) return true;
  if (error) {
    *error =
        std::string(option) + " \"" + text + "\": " + why + " (zerdak --list-devices shows them)";
  }
  return false;
}

}  // namespace

bool DeviceNumbersFromOptions(const std::string& input, const std::string& output,
                              uint32_t* inputNumber, uint32_t* outputNumber, std::string* error) {
  std::vector<wave::DeviceInfo> devices;
  // With both options empty the devices are not listed at all; Find then returns 0 before it looks
  // at the list.
  if (!input.empty() || !output.empty()) devices = wave::ListDevices(false);
  // Results wait in locals, so a bad --output does not leave the caller with only the input number
  // changed.
  uint32_t in = 0, out = 0;
  if (!Find(devices, "--input", input, wave::Direction::Input, &in, error)) return false;
  if (!Find(devices, "--output", output, wave::Direction::Output, &out, error)) return false;
  *inputNumber = in;
  *outputNumber = out;
  return true;
}

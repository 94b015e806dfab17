// SPDX-License-Identifier: GPL-3.0-or-later
// The devices that `--input` and `--output` of `zerdak measure` name, as device
// numbers for the streams (TAudioIn / TAudioOut::SetWaveDevice). GUI thread.
#pragma once

#include <cstdint>
#include <string>

// `input` and `output` as the command line gives them: a number, a name, a
// part of one name, or "" for the system's default device (number 0). False
// with `error` naming the option, e.g. `--input "Yeti": no device is called
// "Yeti" (zerdak --list-devices shows them)`; the numbers are then left alone.
bool DeviceNumbersFromOptions(const std::string& input, const std::string& output,
                              uint32_t* inputNumber, uint32_t* outputNumber, std::string* error);

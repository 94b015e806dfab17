// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak --list-devices`: every sound device of the audio backend as a table
// on the terminal (English), without a display.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/wave/Devices.h"

// The table of `devices` with its heading and the notes below it.
std::string DeviceTable(const std::vector<wave::DeviceInfo>& devices);

// Lists the devices of the backend that ZERDAK_AUDIO names. Returns the exit
// status: 0, or 2 for an unknown backend (said on `err`).
int RunListDevices(std::ostream& out, std::ostream& err);

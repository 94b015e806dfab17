// SPDX-License-Identifier: GPL-3.0-or-later
// What the system's sound libraries beneath PortAudio need from us, which
// differs by system. On Linux: no JACK server started just to look for
// devices, ALSA's and the libraries' messages kept off the terminal, and
// ALSA's plugin modules kept loaded across a restart. On Windows (WASAPI, MME,
// WDM-KS) nothing of that is needed, but the default devices are WASAPI's
// where it can measure, before MME's. Internal to platform/wave.
#pragma once

#include <portaudio.h>

namespace wave::detail {

// Sets what the sound libraries read when PortAudio starts. GUI thread, once,
// before the PortAudio worker's first call.
void PrepareLibraries();

// Just before PortAudio ends, so that its next start finds the same modules.
// The PortAudio worker.
void KeepHostModulesLoaded();

// The device that device number 0 opens in each direction (paNoDevice for
// none). `measures` tells whether a device takes the measurement's format.
// The PortAudio worker.
PaDeviceIndex DefaultDevice(bool output, bool (*measures)(PaDeviceIndex, bool output));

}  // namespace wave::detail

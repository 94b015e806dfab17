// SPDX-License-Identifier: GPL-3.0-or-later
// What the system's sound libraries beneath PortAudio need from us, which
// differs by system. On Linux: no JACK server started just to look for
// devices, ALSA's and the libraries' messages kept off the terminal, and
// ALSA's plugin modules kept loaded across a restart. On Windows (WASAPI, MME,
// WDM-KS) nothing is needed. Internal to platform/wave.
#pragma once

namespace wave::detail {

// Sets what the sound libraries read when PortAudio starts. GUI thread, once,
// before the PortAudio worker's first call.
void PrepareLibraries();

// Just before PortAudio ends, so that its next start finds the same modules.
// The PortAudio worker.
void KeepHostModulesLoaded();

}  // namespace wave::detail

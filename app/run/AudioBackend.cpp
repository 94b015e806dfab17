// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run/AudioBackend.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

// Settles at start whether the program measures through PortAudio or on the simulated bench, and
// later answers from the wave layer's current state, keeping none of its own. The bench's settings
// are read and applied before the bench is selected.
bool ChooseAudioBackend(bool noDisplay, std::ostream& out, std::ostream& err) {
  wave::Backend backend = wave::Backend::PortAudio;
  std::string error;
  if (!wave::BackendFromEnvironment(&backend, &error)) {
    err << error << "\n";
    return false;
  }
  const char* named = std::getenv("ZERDAK_AUDIO");
  // A variable that is set but empty counts as not set.
  const bool chosen = named != nullptr && named[0] != '\0';
  if (noDisplay && !chosen) {
    out << "No display: measuring on the simulated bench.\n";
    backend = wave::Backend::Bench;
  } else if (backend == wave::Backend::PortAudio) {
    // Selected before the count so that the count is PortAudio's. The fallback applies even when
    // the environment named PortAudio.
    wave::SelectBackend(wave::Backend::PortAudio);
    if (wave::waveInGetNumDevs() == 0) {
      out << "No sound input device found: measuring on the simulated bench.\n";
      backend = wave::Backend::Bench;
    }
  }
  if (backend == wave::Backend::Bench) {
    wave::bench::Settings settings;
    if (!wave::bench::SettingsFromEnvironment(&settings, &error)) {
      err << error << "\n";
      return false;
    }
    wave::bench::Configure(settings);
  }
  return wave::SelectBackend(backend);
}

double BenchDelayMs(double frameRate) {
  const wave::bench::Settings room = wave::bench::Current();
  if (!wave::bench::ExactDelayKnown(room)) return NAN;
  // Frames to milliseconds: 441 frames at 44100 per second are 10 ms.
  return wave::bench::LeftToRightFrames(room, frameRate) / frameRate * 1000.0;
}

bool MeasuringOnTheBench() {
  const wave::Backend backend = wave::CurrentBackend();
  return backend == wave::Backend::Bench || backend == wave::Backend::Fault;
}

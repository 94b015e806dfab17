// SPDX-License-Identifier: GPL-3.0-or-later
// A click played on the bench and recorded through the wave layer on the manual
// clock, and where its peak lies, for the tests of the room's acoustics.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wave/Bench.h"

namespace wave::test {

constexpr int kFrames = 4096;
constexpr double kRate = 44100;

// A smooth click (a Gaussian of 2 frames' width, centred on frame 20), or with
// `sharp` one full sample at frame 0, on the left output channel at the start of
// each of `buffers` buffers of kFrames frames at kRate; returns the recorded
// frames (interleaved stereo), output and input started together. GUI thread.
std::vector<int16_t> Record(const bench::Settings& settings, int buffers, bool sharp = false);

// The band-limited reconstruction of channel c of `s` at time t (frames), in
// units of full scale.
double At(const std::vector<int16_t>& s, int c, double t);

// The time of the peak near `guess` (within 3 frames), by golden-section search
// of the reconstruction.
double PeakNear(const std::vector<int16_t>& s, int c, double guess);

}  // namespace wave::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The echo gate: a window that opens a little before the direct sound's onset and
// closes before the first reflection can arrive, with smooth tapers so that its
// edges add no high frequencies to the correlation.
#pragma once

#include <cstdint>

namespace measure {

// A stretch of one channel, DC removed, starting at frame `origin` of its buffer
// or file. Frames outside the stretch read as zero.
struct Segment {
  const float* samples = nullptr;
  int64_t origin = 0;
  int count = 0;

  float At(int64_t frame) const {
    const int64_t i = frame - origin;
    return i >= 0 && i < count ? samples[i] : 0.0f;
  }
};

struct GateWindow {
  double lead = 0;      // frames from opening to the onset of the direct sound
  double length = 0;    // frames from opening to closing
  double rise = 0;      // frames of the opening taper
  double fall = 0;      // frames of the closing taper
  double shortest = 0;  // frames after the onset of the shortest gate a reflection may force

  // The weight `t` frames after opening: 0 outside, 1 on the flat top.
  double Weight(double t) const;
};

// The window for `sampleRate`: it closes 0.15 ms before `echoGateMs` after the
// onset, so that a reflection that far behind the direct sound falls outside it.
GateWindow MakeGateWindow(double sampleRate, double echoGateMs);

// The window closing `afterOnset` frames after the onset, at least `shortest` and
// at most as long as `longest`; its closing taper shortened to fit.
GateWindow ShortenedGate(const GateWindow& longest, double afterOnset);

// Writes the windowed samples of `x` for a window opening at frame `start` to
// `out` (room for Span(window) values) and returns how many; `*first` gets the
// frame of out[0].
int ApplyWindow(const GateWindow& window, double start, const Segment& x, float* out,
                int64_t* first);

// The most frames ApplyWindow can write for `window`.
int Span(const GateWindow& window);

}  // namespace measure

// SPDX-License-Identifier: GPL-3.0-or-later
// A stretch of a two-channel recording around one click, as the zoom shows it
// and the sample export writes it: both channels, where the click arrived on
// each, and the few milliseconds around the arrivals that the zoom shows.
//
// Plain C++; any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "measure/Engine.h"

namespace analysis {

struct ClickTrace {
  std::vector<float> left, right;  // fraction of full scale, equally long
  double sampleRate = 44100;
  int64_t firstFrame = 0;    // frame number of sample 0 in its buffer or file
  double firstMs = 0;        // time of sample 0 on the time axis
  double leftArrival = NAN;  // frames after sample 0; NaN: not found
  double rightArrival = NAN;
  double focusBegin = 0;  // samples the zoom shows: [focusBegin, focusEnd)
  double focusEnd = 0;

  int64_t Frames() const { return static_cast<int64_t>(left.size()); }
  // The time axis: milliseconds of a sample position.
  double MsAt(double frame) const { return firstMs + frame / sampleRate * 1000.0; }
};

// One recorded buffer (interleaved 16-bit stereo, left first) with the engine's
// reading of it: the arrivals it accepted on each channel, focused on them and
// on every click heard (a clipped one too). Time 0 is the buffer's first frame,
// where the click was played.
ClickTrace TraceOfBuffer(const int16_t* interleaved, int64_t frames, double sampleRate,
                         const measure::ClickReading& reading);

// Sets the focus to 1 ms before `first` to 2 ms after `last` (frames), moved
// inside the trace where it reaches beyond an end; from the trace's start when
// neither is a number.
void FocusOn(ClickTrace& trace, double first, double last);

// FocusOn the arrivals, or on `fallback` (a frame) when neither channel has one.
void FocusOnArrivals(ClickTrace& trace, double fallback);

}  // namespace analysis

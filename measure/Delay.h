// SPDX-License-Identifier: GPL-3.0-or-later
// The delay of the right channel behind the left (L->R) for one click or other
// sharp transient: both channels share one recording clock, so the sound card's
// latency cancels.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "measure/DirectSound.h"
#include "measure/Lag.h"
#include "measure/Verdict.h"

namespace measure {

// How clicks are found and timed; shared by the live engine and the analysis of
// recordings, so that both gate echoes and interpolate alike.
struct EstimatorOptions {
  double echoGateMs = 1.0;  // a reflection this far behind the direct sound is ignored
  Interpolation interpolation = Interpolation::kSinc;
  Limits limits;
  double minCorrelation = 0.7;  // the two clicks (or a click and the learnt one) must be this alike
};

struct DelayReading {
  Verdict verdict = Verdict::kNoClick;
  bool valid = false;       // frames, ms and correlation hold a delay
  double frames = 0;        // L->R delay in frames
  double ms = 0;            // ... in milliseconds
  double correlation = 0;   // normalised correlation of the two gated clicks
  DirectSound left, right;  // frames count from the start of the input
};

// The L->R delay of the transient near frame `position` of an interleaved stereo
// recording (no emission reference): each channel's direct sound is looked for
// from 1 ms before `position` to `searchMs` after it, its noise in the 10 ms before
// it. 16-bit samples, or floats with full scale at 1.0. Any input gives a defined
// reading: invalid and with a verdict when nothing can be measured.
DelayReading DelayAround(const int16_t* interleaved, int64_t frames, double sampleRate,
                         double position, const EstimatorOptions& options, double searchMs = 5.0);
DelayReading DelayAround(const float* interleaved, int64_t frames, double sampleRate,
                         double position, const EstimatorOptions& options, double searchMs = 5.0);
// The same with each channel's direct sound looked for near its own position:
// for a recording in which the transient's rise on each channel is known, so
// that an echo later than `searchMs` after it on one channel cannot be taken for
// that channel's direct sound. `prior`, when finite, is a guess of the lag in
// frames to within a few frames, for sounds whose largest lobe may differ
// from channel to channel (a clap); by default the onsets give it.
DelayReading DelayAround(const float* interleaved, int64_t frames, double sampleRate,
                         double leftPosition, double rightPosition, const EstimatorOptions& options,
                         double searchMs, double prior = NAN);

// The L->R lag of two direct sounds found by FindDirectSound, both usable, near
// `prior` (by default the difference of their onsets); `scratch` has room for
// Span(estimator.Window()) values.
LagResult DirectDelay(LagEstimator& estimator, const DirectSound& left, const Segment& leftStretch,
                      const DirectSound& right, const Segment& rightStretch, float* scratch,
                      double prior = NAN);

// The better of two guesses of a lag: `last` (the previous click's) when it lies
// within two frames of `rough` (from the onsets), else `rough`.
double PriorFrom(double rough, double last);

// Sample rates the engine accepts, frames per second.
constexpr double kMinSampleRate = 4000.0, kMaxSampleRate = 768000.0;
bool UsableSampleRate(double sampleRate);

}  // namespace measure

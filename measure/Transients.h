// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks and other sharp transients in a two-channel recording made anywhere (our
// own raw recording, a phone, a field recorder): where they are, with no emission
// reference and no known positions, and the L->R delay of each with the same echo
// gate and interpolation as the live measurement; then the run's statistics.
#pragma once

#include <cstdint>
#include <vector>

#include "measure/Delay.h"
#include "measure/Statistics.h"
#include "measure/Verdict.h"

namespace measure {

struct TransientOptions {
  EstimatorOptions estimator;  // the echo gate, interpolation and limits of the live engine
  // A transient rises this far above the noise around it (as a peak over the noise's
  // RMS), and at least to `minPeak` (a fraction of full scale, -60 dBFS).
  double detectSnrDb = 16.0;
  double minPeak = 0.001;
  // ... and to at least twice the level of the `riseMs` before it, so that the
  // tail of a sound is not taken for a new one.
  double riseMs = 10.0;
  // How far after the first channel's rise the other channel's may come: the
  // L->R delay may be up to this long (10 ms: 3.4 m of distance difference).
  double searchMs = 10.0;
  // How far after its own rise each channel's direct sound is looked for; an echo
  // later than that cannot be taken for it, however strong.
  double peakMs = 2.0;
  // After a transient its ringing and echoes follow for a while: within `holdOffMs`
  // a new transient counts only if it is at least half as strong (an echo is much
  // weaker than its direct sound), and never before searchMs + peakMs + the echo
  // gate have passed.
  double holdOffMs = 50.0;
  double outlierLimit = kOutlierLimit;
};

struct Transient {
  int64_t frame = 0;         // the first frame above the detection threshold, on either channel
  double seconds = 0;        // the same, as a time in the recording
  int64_t rise[2] = {0, 0};  // each channel's first frame above it (`frame` if it stays below)
  double peak = 0;  // the larger channel's peak within searchMs + peakMs, fraction of full scale
  // The L->R lag to the nearest frame, from the cross-correlation of the two
  // channels' rises (a guess for the exact measurement); NaN when a channel is silent.
  double roughLag = 0;
};

// The transients of a recording given as its two channels (`frames` samples each,
// in units of full scale; non-finite samples count as 0), in the order of time.
// Any input gives a defined result: nothing for an empty recording, null channels
// or a sample rate the measurement does not accept.
std::vector<Transient> FindTransients(const float* left, const float* right, int64_t frames,
                                      double sampleRate, const TransientOptions& options = {});

struct TransientReading {
  Transient transient;
  DelayReading delay;  // frames (onsets, windows, peaks) count from the recording's start
};

struct RecordingAnalysis {
  bool usable = false;  // the sample rate and options could be used
  std::vector<TransientReading> transients;
  int64_t accepted = 0;  // transients whose delay counts
  int64_t rejected = 0;  // transients found but not measured (their verdicts say why)
  Quantity delays;       // ms, of the accepted transients
  Summary delay;         // of `delays`, outliers rejected
  // kIdenticalChannels, kEchoClose, kDirectWeak, kTwoGroups: the warnings that a
  // file can raise
  uint32_t warnings = kNoWarning;
  double loudest = 0;  // the largest |sample|, fraction of full scale
};

// Finds the transients and measures each. One thread per call; calls on several
// threads at once are fine.
RecordingAnalysis AnalyseRecording(const float* left, const float* right, int64_t frames,
                                   double sampleRate, const TransientOptions& options = {});

}  // namespace measure

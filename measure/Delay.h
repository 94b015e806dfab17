// SPDX-License-Identifier: GPL-3.0-or-later
// The delay of the right channel behind the left (L->R) for one click or other
// sharp transient: both channels share one recording clock, so the sound card's
// latency cancels.
#pragma once

#include <cmath>
#include <cstdint>

#include "measure/DirectSound.h"
#include "measure/FirstArrival.h"
#include "measure/Lag.h"
#include "measure/Verdict.h"

namespace measure {

// How clicks are found and timed; shared by the live engine and the analysis of
// recordings, so that both gate echoes and interpolate alike.
struct EstimatorOptions {
  // The longest echo gate: a reflection this far behind the direct sound is
  // ignored; one that comes earlier closes the gate where it begins (down to 0.3 ms).
  double echoGateMs = 1.0;
  Interpolation interpolation = Interpolation::kSinc;
  Limits limits;
  double minCorrelation = 0.7;  // the two clicks (or a click and the learnt one) must be this alike
};

struct DelayReading {
  Verdict verdict = Verdict::kNoClick;
  bool valid = false;              // frames, ms and correlation hold a delay
  double frames = 0;               // L->R delay in frames
  double ms = 0;                   // ... in milliseconds
  double correlation = 0;          // normalised correlation of the two gated clicks
  uint32_t warnings = kNoWarning;  // kEchoClose, kDirectWeak
  double gateLength = 0;           // frames of the echo gate the clicks were cut with
  DirectSound left, right;         // frames count from the start of the input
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

// How far DelayAround reads around a channel's position, in frames: `before` it
// (the look-back, the noise before that and the stretch before a peak) and
// `after` it (searchMs and the stretch after a peak), with two frames to spare.
struct Reach {
  int64_t before = 0, after = 0;
};
Reach DelayReach(double sampleRate, const GateWindow& window, double searchMs);

// One channel's direct sound and the DC-free stretch around its peak it was found in.
struct ChannelSound {
  DirectSound sound;
  Segment stretch;
};

// Finds the direct sound of `channel` within frames [from, to): the first arrival
// that stands clear of what precedes it (`before`: the RMS of what precedes
// `from`), or else the loudest sound that `loudest` found there (mean, peak and
// whether it clipped); copies the stretch around its peak, frames
// [peak - StretchBefore, peak + StretchAfter), to `buffer` (room for that many
// values), finds its onset and the first reflection behind it, and judges it;
// its gate window must fit within the input. For 16-bit and float samples.
template <typename Sample>
ChannelSound FindChannelSound(const StereoSamples<Sample>& in, int channel,
                              const ChannelLevel& loudest, int64_t from, int64_t to, double before,
                              double sampleRate, const GateWindow& window, const Limits& limits,
                              float* buffer, const BlockPeaks* blocks = nullptr);

// A channel that heard no click clearly (too weak or silent) while the room's
// reverberation fills it, around the time of its own weak click or of the other
// channel's click, is drowned in the reverberation: a louder click would not help.
// `before` is the RMS of what precedes the input on each channel (NaN: unknown),
// for a click near its start.
template <typename Sample>
void FindDrowned(const StereoSamples<Sample>& in, ChannelSound (&sounds)[2], double sampleRate,
                 const double (&before)[2]);

// The verdict on the two channels' direct sounds and, when both are usable, the
// L->R lag between them.
struct PairDelay {
  Verdict verdict = Verdict::kNoClick;
  bool measured = false;  // both sounds were usable, so `lag` was estimated
  LagResult lag;
  GateWindow gate;                 // the echo gate both clicks were cut with
  uint32_t warnings = kNoWarning;  // kEchoClose, kDirectWeak
  // How far each channel's background (what precedes its click) may move the
  // lag: a variance in frames^2, left then right, when `measured`.
  double variance[2] = {0, 0};
  double Correlation() const { return lag.valid ? lag.correlation : 0.0; }
};

// Judges the pair of direct sounds (left first) and estimates their lag near
// `prior` (by default the difference of their onsets): kChannelsDiffer when no
// lag is found or the two clicks correlate less than `minCorrelation`. The echo
// gate closes where the earlier of the two first reflections begins, no later
// than `longest`'s end and no sooner than its shortest; the estimator is set to
// it. `scratch` has room for Span(longest) values.
PairDelay JudgePair(LagEstimator& estimator, const GateWindow& longest,
                    const ChannelSound (&sounds)[2], float* scratch, double prior,
                    double minCorrelation);

// The better of two guesses of a lag: `last` (the previous click's) when it lies
// within two frames of `rough` (from the onsets), else `rough`.
double PriorFrom(double rough, double last);

// Delays of one run that fall into groups this far apart (1 us) or more are two
// groups (Summary::twoGroups): the clicks were not all timed at the same arrival.
constexpr double kDelayGroupGapMs = 0.001;

// Sample rates the engine accepts, frames per second.
constexpr double kMinSampleRate = 4000.0, kMaxSampleRate = 768000.0;
bool UsableSampleRate(double sampleRate);
// Echo gates the estimator accepts: above 0 and at most 100 ms.
bool UsableEchoGate(double echoGateMs);

}  // namespace measure

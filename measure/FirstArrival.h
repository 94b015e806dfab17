// SPDX-License-Identifier: GPL-3.0-or-later
// The direct sound of a click is its first arrival, not its loudest: the earliest
// sound on a channel that stands clear of what came before it (noise, or the
// reverberation of earlier clicks), found even where a later reflection is
// louder. And the first reflection behind it, where the echo gate has to close.
#pragma once

#include <cstdint>

#include "measure/DirectSound.h"

namespace measure {

// A sample this far above the RMS of what precedes it (9.5 dB) may start an
// arrival; the arrival counts when its envelope (DirectSound.h) then stands
// `minLevelDb` above that RMS.
constexpr double kCandidateRatio = 3.0;

struct FirstArrival {
  bool found = false;     // an arrival stands clear of what precedes it
  int64_t crossing = 0;   // its first frame above kCandidateRatio times the background
  int64_t peakFrame = 0;  // its largest |x - mean| within the rise after the crossing
  double peak = 0;        // ... as a fraction of full scale
  double background = 0;  // RMS of what precedes the crossing
  double levelDb = 0;     // the envelope's top over the background
};

// The largest |x - mean| of each block of a buffer, blocks in the order of time.
struct BlockPeaks {
  static constexpr int kMaxBlocks = 16;
  int count = 0;
  int64_t begin[kMaxBlocks + 1] = {};  // block k is frames [begin[k], begin[k + 1])
  double peak[kMaxBlocks] = {};
};

// Looks for the first arrival on `channel` of `in` within frames [from, to) whose
// envelope stands `minLevelDb` above what precedes it; when there is none, the
// first one up to 4 dB weaker than that (found, with its levelDb). The
// background of a frame is the RMS of the 2 ms before it, read from the input
// wherever it holds them (also before `from`); frames before the input's start
// count with the RMS `before`. `blockPeaks`, when given,
// lets quiet blocks be passed over without reading them sample by sample.
template <typename Sample>
FirstArrival FindFirstArrival(const StereoSamples<Sample>& in, int channel, double mean,
                              int64_t from, int64_t to, double before, double sampleRate,
                              double minLevelDb, const BlockPeaks* blockPeaks = nullptr);

// The RMS about `mean` of the last frames of [from, to) of `channel`, at most 2 ms
// of them; the 16-bit quantisation floor when there are none.
template <typename Sample>
double TailLevel(const StereoSamples<Sample>& in, int channel, double mean, int64_t from,
                 int64_t to, double sampleRate);

// Whether what precedes a click that did not stand clear is the room's
// reverberation rather than noise: then the level 10 to 30 ms after the click's
// `onset` lies 3 dB or more above the `background` before it, since the click's
// own reverberation adds to the tail of the ones before; noise stays level.
template <typename Sample>
bool ReverberantBackground(const StereoSamples<Sample>& in, int channel, double mean, double onset,
                           double background, double sampleRate);

// Whether sound of the click had already come to a channel before its first
// clear arrival at `onset`: the level between `earlier` (the other channel's
// onset) and 1 ms before `onset`, its last 20 ms at most, lies 1.6 dB or more
// above that of the 10 ms before `earlier` (those before the input's start
// counting with the RMS `before`; NaN: unknown, and only those after it count).
// Nothing of a click reaches a microphone before its direct sound, so what rose
// there is the click's own reverberation or reflections, and the direct sound is
// lost in them: the arrival that stands clear later is a reflection (a
// loudspeaker that faces a wall rather than this microphone). False when that
// stretch is shorter than 2 ms, or when less than 2 ms of what preceded the click
// is known.
template <typename Sample>
bool HeardBeforeArrival(const StereoSamples<Sample>& in, int channel, double mean, double earlier,
                        double onset, double before, double sampleRate);

// Where the first reflection behind a direct sound begins: where the envelope
// (`half` frames either side), once it has fallen to half the direct sound's top,
// rises again to 1.5 times its lowest value since, and to at least a tenth of
// that top and three times the `background`. Looked for up to `limit` frames
// after the onset.
struct Reflection {
  double start = 0;       // frames after the onset; `limit` when none begins before
  bool diedDown = false;  // the direct sound fell to a quarter of its top within the limit
  // Frames after the onset where the direct sound fades into the background (its
  // envelope within 6 dB of it); `limit` when it does not before.
  double fades = 0;
};
Reflection FirstReflection(const Segment& x, int64_t peakFrame, double onset, double background,
                           double limit, int half);

}  // namespace measure

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/model/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace analysis {

namespace {

// The engine counts a sample at or beyond 32767 in magnitude as clipped.
constexpr int kFullScale = 32767;

// Fractions of a frame are dropped: 44100 Hz for 1.5 s gives 66150. A product that is negative,
// zero, NaN or infinite gives 0, and a hold of 0 frames makes the held peak follow every buffer.
int64_t FramesOf(double sampleRate, double seconds) {
  const double frames = sampleRate * seconds;
  return frames > 0 && std::isfinite(frames) ? static_cast<int64_t>(frames) : 0;
}

}  // namespace

LevelTracker::LevelTracker(double sampleRate, double holdSeconds, double clipSeconds)
    : holdFrames_(FramesOf(sampleRate, holdSeconds)),
      clipFrames_(FramesOf(sampleRate, clipSeconds)) {}

void LevelTracker::Feed(const int16_t* interleaved, int64_t frames) {
  if (interleaved == nullptr || frames < 1) return;
  int largest[2] = {0, 0};
  for (int64_t f = 0; f < frames; ++f) {
    // Widened to int first, because the magnitude of -32768 does not fit 16 bits; that sample
    // gives a peak of exactly 1.0.
    largest[0] = std::max(largest[0], std::abs(int{interleaved[2 * f]}));
    largest[1] = std::max(largest[1], std::abs(int{interleaved[2 * f + 1]}));
  }
  for (int c = 0; c < 2; ++c) {
    State& s = channels_[c];
    s.reading.peak = largest[c] / 32768.0;
    s.heldFor += frames;
    // An equal peak restarts the hold as well. When the hold runs out, the held value drops to
    // this buffer's peak, not to the highest of the buffers since.
    if (s.reading.peak >= s.reading.held || s.heldFor > holdFrames_) {
      s.reading.held = s.reading.peak;
      s.heldFor = 0;
    }
    // The cap keeps the count from overflowing during a long stretch without clipping.
    s.sinceClip = largest[c] >= kFullScale ? 0 : std::min(s.sinceClip + frames, INT64_MAX / 2);
    // The second test lights the mark for the clipping buffer even when clipFrames_ is 0.
    s.reading.clipped = s.sinceClip < clipFrames_ || largest[c] >= kFullScale;
  }
}

void LevelTracker::Clear() {
  channels_ = {};
}

double ToDecibels(double fraction, double floor) {
  // Written as a negation so that NaN gives the floor too.
  if (!(fraction > 0)) return floor;
  return std::max(20.0 * std::log10(fraction), floor);
}

}  // namespace analysis

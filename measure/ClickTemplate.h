// SPDX-License-Identifier: GPL-3.0-or-later
// The click as this device records it on one channel, learnt from the first clicks
// of a run: the arrival time of every later click is where it matches this shape.
#pragma once

#include <cstdint>
#include <vector>

#include "measure/DirectSound.h"
#include "measure/Lag.h"

namespace measure {

class ClickTemplate {
 public:
  ClickTemplate(const GateWindow& window, int learnClicks);

  bool Empty() const { return clicks_ == 0; }
  bool Learning() const { return clicks_ > 0 && clicks_ < learnClicks_; }
  void Clear() { clicks_ = 0; }

  // Starts the shape from this click (its stretch holds its whole gate window).
  void Start(const DirectSound& sound, const Segment& stretch);

  // The lag of this click behind the first one the shape was learnt from, near
  // `prior` (PriorFor, or a better guess such as the last click's lag).
  LagResult Match(LagEstimator& estimator, const Segment& stretch, double prior) const;
  double PriorFor(const DirectSound& sound) const { return sound.onset - onset_; }

  // Averages a matched click into the shape, aligned by its lag and scaled by its
  // gain. Returns how far the reference moved, in frames.
  double Learn(const Segment& stretch, const LagResult& match);

  // The reference point of the shape, where the sound arrives, as a frame of the
  // first click's buffer: the time its first lobe (the first swing of at least
  // half the shape's largest) rises through half of that lobe's top, less the
  // 0.55 frames by which the sharpest sound a sample rate carries (a band-limited
  // impulse) reaches half its top before it arrives. Every real click rises more
  // slowly, so the reference never lies before the sound's arrival, and for a
  // small loudspeaker's click it lies within 20 us after it. It depends only on
  // the shape, not on the level or on where the gate was placed, so that clicks
  // of one shape are timed alike in any run.
  double Reference() const { return reference_; }

 private:
  double Arrival() const;
  double ValueAt(double t) const;

  GateWindow window_;
  int learnClicks_;
  int clicks_ = 0;
  std::vector<float> shape_;  // windowed samples from frame first_
  int count_ = 0;
  double energy_ = 0;  // of the shape, kept for every match against it
  int64_t first_ = 0;
  double start_ = 0;  // where the window opened in the first click's buffer
  double onset_ = 0;
  double reference_ = 0;
};

}  // namespace measure

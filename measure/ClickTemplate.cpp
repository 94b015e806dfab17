// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/ClickTemplate.h"

#include <cmath>

namespace measure {

ClickTemplate::ClickTemplate(const GateWindow& window, int learnClicks, int envelopeHalf)
    : window_(window),
      learnClicks_(std::max(1, learnClicks)),
      envelopeHalf_(envelopeHalf),
      shape_(size_t(Span(window))) {}

void ClickTemplate::Start(const DirectSound& sound, const Segment& stretch) {
  count_ = ApplyWindow(window_, sound.windowStart, stretch, shape_.data(), &first_);
  float top = 0;
  for (int i = 0; i < count_; ++i) top = std::max(top, std::fabs(shape_[i]));
  if (top <= 0) {
    clicks_ = 0;
    return;
  }
  for (int i = 0; i < count_; ++i) shape_[i] /= top;
  start_ = sound.windowStart;
  onset_ = sound.onset;
  reference_ = Onset();
  clicks_ = 1;
}

LagResult ClickTemplate::Match(LagEstimator& estimator, const Segment& stretch,
                               double prior) const {
  if (Empty()) return {};
  return estimator.Estimate(shape_.data(), first_, count_, start_, stretch, prior);
}

double ClickTemplate::Learn(const Segment& stretch, const LagResult& match) {
  if (!Learning() || !match.valid || !(match.gain > 0)) return 0.0;
  // Frame first_ + i of the shape lies at first_ + i + lag in this click.
  const double at = double(first_) + match.lag;
  const double base = std::floor(at);
  double taps[kResampleTaps];
  ResampleTaps(at - base, taps);
  const int64_t from = static_cast<int64_t>(base) - (kResampleTaps / 2 - 1);
  const double keep = double(clicks_) / (clicks_ + 1), add = 1.0 / ((clicks_ + 1) * match.gain);
  for (int i = 0; i < count_; ++i) {
    double v = 0;
    for (int j = 0; j < kResampleTaps; ++j) v += stretch.At(from + i + j) * taps[j];
    const double w = window_.Weight(double(first_ + i) - start_);
    shape_[i] = static_cast<float>(keep * shape_[i] + add * w * v);
  }
  ++clicks_;
  const double old = reference_;
  reference_ = Onset();
  return reference_ - old;
}

// The envelope of the band-limited shape at any time t: the RMS of its values at
// t - half ... t + half, each found by the windowed-sinc interpolator. Shifting the
// shape by a fraction of a frame shifts this envelope by exactly as much, so that
// its onset does not depend on how the click fell on the frames.
double ClickTemplate::EnvelopeAt(double t) const {
  const Segment shape{shape_.data(), first_, count_};
  const double base = std::floor(t);
  double taps[kResampleTaps];
  ResampleTaps(t - base, taps);
  double power = 0;
  for (int k = -envelopeHalf_; k <= envelopeHalf_; ++k) {
    const int64_t from = static_cast<int64_t>(base) + k - (kResampleTaps / 2 - 1);
    double v = 0;
    for (int j = 0; j < kResampleTaps; ++j) v += shape.At(from + j) * taps[j];
    power += v * v;
  }
  return std::sqrt(power);
}

double ClickTemplate::Onset() const {
  const Segment shape{shape_.data(), first_, count_};
  const int64_t last = first_ + count_ - 1;
  // Between frames: bisection of the continuous envelope around the crossing
  // that the frames show, against the onset share of its top (by a parabola's vertex).
  const double grid = EnvelopeOnset(shape, first_, last, envelopeHalf_);
  double top = 0;
  int64_t at = first_;
  for (int64_t f = first_; f <= last; ++f) {
    const double e = EnvelopeAt(double(f));
    if (e > top) top = e, at = f;
  }
  const double a = EnvelopeAt(at - 1.0), c = EnvelopeAt(at + 1.0);
  const double curve = a - 2 * top + c;
  if (curve < 0) top -= 0.125 * (a - c) * (a - c) / curve;
  const double threshold = kOnsetFraction * top;
  double lo = std::floor(grid) - 1, hi = std::floor(grid) + 2;
  if (!(EnvelopeAt(lo) < threshold && EnvelopeAt(hi) >= threshold)) return grid;
  for (int i = 0; i < 30; ++i) {
    const double mid = 0.5 * (lo + hi);
    (EnvelopeAt(mid) < threshold ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace measure

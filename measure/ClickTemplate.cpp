// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/ClickTemplate.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

constexpr double kLobeShare = 0.5;      // of the shape's largest swing: its first lobe
constexpr double kHalfRiseLead = 0.55;  // frames (see Reference)
constexpr int kSearchSteps = 40;        // steps of the searches between frames

}  // namespace

ClickTemplate::ClickTemplate(const GateWindow& window, int learnClicks)
    : window_(window), learnClicks_(std::max(1, learnClicks)), shape_(size_t(Span(window))) {}

void ClickTemplate::Start(const DirectSound& sound, const Segment& stretch) {
  count_ = ApplyWindow(window_, sound.windowStart, stretch, shape_.data(), &first_);
  float top = 0;
  for (int i = 0; i < count_; ++i) top = std::max(top, std::fabs(shape_[i]));
  if (top <= 0) {
    clicks_ = 0;
    return;
  }
  for (int i = 0; i < count_; ++i) shape_[i] /= top;
  energy_ = Energy(shape_.data(), count_);
  start_ = sound.windowStart;
  onset_ = sound.onset;
  reference_ = Arrival();
  clicks_ = 1;
}

LagResult ClickTemplate::Match(LagEstimator& estimator, const Segment& stretch,
                               double prior) const {
  if (Empty()) return {};
  return estimator.Estimate(shape_.data(), first_, count_, start_, stretch, prior, energy_);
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
  energy_ = Energy(shape_.data(), count_);
  ++clicks_;
  const double old = reference_;
  reference_ = Arrival();
  return reference_ - old;
}

// The band-limited shape at any time t, by the windowed-sinc interpolator: shifting
// the shape by a fraction of a frame shifts every time read from it by exactly as
// much, so that its arrival does not depend on how the click fell on the frames.
double ClickTemplate::ValueAt(double t) const {
  const Segment shape{shape_.data(), first_, count_};
  const double base = std::floor(t);
  double taps[kResampleTaps];
  ResampleTaps(t - base, taps);
  const int64_t from = static_cast<int64_t>(base) - (kResampleTaps / 2 - 1);
  double v = 0;
  for (int j = 0; j < kResampleTaps; ++j) v += shape.At(from + j) * taps[j];
  return v;
}

double ClickTemplate::Arrival() const {
  // The first lobe: the first frame that swings kLobeShare of the shape's largest
  // (the shape is normalised to 1) and no less than the next one of its sign.
  int lobe = -1;
  for (int i = 0; i < count_ && lobe < 0; ++i) {
    const float x = shape_[size_t(i)], next = i + 1 < count_ ? shape_[size_t(i) + 1] : 0.0f;
    const bool top = next * x <= 0.0f || std::fabs(x) >= std::fabs(next);
    if (std::fabs(x) >= kLobeShare && top) lobe = i;
  }
  if (lobe < 0) return onset_;
  const double sign = shape_[size_t(lobe)] < 0 ? -1.0 : 1.0;
  auto value = [&](double t) { return sign * ValueAt(t); };
  // The lobe's top between frames (it lies within a frame of the largest frame).
  double lo = double(first_ + lobe) - 1.0, hi = double(first_ + lobe) + 1.0;
  for (int i = 0; i < kSearchSteps; ++i) {
    const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
    if (value(a) < value(b)) {
      lo = a;
    } else {
      hi = b;
    }
  }
  const double top = 0.5 * (lo + hi), half = 0.5 * value(top);
  // Back from the top to the last frame below half of it, then bisection.
  double below = std::floor(top);
  while (below > double(first_) && value(below) >= half) below -= 1.0;
  double above = std::min(below + 1.0, top);
  for (int i = 0; i < kSearchSteps; ++i) {
    const double mid = 0.5 * (below + above);
    (value(mid) < half ? below : above) = mid;
  }
  return 0.5 * (below + above) + kHalfRiseLead;
}

}  // namespace measure

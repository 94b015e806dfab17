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

LagResult ClickTemplate::Match(LagEstimator& estimator, const DirectSound& sound,
                               const Segment& stretch) const {
  if (Empty()) return {};
  return estimator.Estimate(shape_.data(), first_, count_, start_, stretch, sound.onset - onset_);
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

double ClickTemplate::Onset() const {
  const Segment shape{shape_.data(), first_, count_};
  return EnvelopeOnset(shape, first_, first_ + count_ - 1, envelopeHalf_);
}

}  // namespace measure

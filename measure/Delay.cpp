// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Delay.h"

#include <cmath>

namespace measure {

bool UsableSampleRate(double sampleRate) {
  return std::isfinite(sampleRate) && sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
}

LagResult DirectDelay(LagEstimator& estimator, const DirectSound& left, const Segment& leftStretch,
                      const DirectSound& right, const Segment& rightStretch, float* scratch,
                      double prior) {
  int64_t first = 0;
  const int count = ApplyWindow(estimator.Window(), left.windowStart, leftStretch, scratch, &first);
  return estimator.Estimate(scratch, first, count, left.windowStart, rightStretch,
                            std::isfinite(prior) ? prior : right.onset - left.onset);
}

double PriorFrom(double rough, double last) {
  return std::isfinite(last) && std::fabs(last - rough) < 2.0 ? last : rough;
}

namespace {

template <typename Sample>
DelayReading Around(const Sample* interleaved, int64_t frames, double sampleRate,
                    const double (&position)[2], const EstimatorOptions& options, double searchMs,
                    double prior) {
  DelayReading reading;
  if (interleaved == nullptr || frames <= 0 || !UsableSampleRate(sampleRate) ||
      !std::isfinite(position[0]) || !std::isfinite(position[1]) ||
      !(searchMs >= 0.0 && searchMs <= 1000.0) ||
      !(options.echoGateMs > 0.0 && options.echoGateMs <= 100.0)) {
    return reading;
  }
  const StereoSamples<Sample> in{interleaved, frames};
  const GateWindow window = MakeGateWindow(sampleRate, options.echoGateMs);
  const double perMs = sampleRate / 1000.0;
  const int before = StretchBefore(sampleRate, window), after = StretchAfter(window);
  std::vector<float> stretch[2];
  Segment segment[2];
  DirectSound sound[2];
  for (int c = 0; c < 2; ++c) {
    const int64_t at =
        static_cast<int64_t>(std::clamp(std::floor(position[c]), -1.0, double(frames)));
    const int64_t from = at - static_cast<int64_t>(std::ceil(perMs));
    const int64_t to = at + static_cast<int64_t>(std::ceil(searchMs * perMs)) + 1;
    const ChannelLevel level =
        MeasureStretch(in, c, from, to, from - std::llround(9 * perMs), from);
    stretch[c].resize(size_t(before + after));
    segment[c] = CopyStretch(in, c, level.peakFrame - before, level.peakFrame + after, level.mean,
                             stretch[c].data());
    sound[c] = FindDirectSound(level, segment[c], 0, frames, sampleRate, window, options.limits);
  }
  reading.left = sound[0];
  reading.right = sound[1];
  reading.verdict = VerdictFor(sound[0].state, sound[1].state);
  if (reading.verdict != Verdict::kAccepted) return reading;
  LagEstimator estimator(window, options.interpolation);
  std::vector<float> scratch(size_t(Span(window)));
  const LagResult lag =
      DirectDelay(estimator, sound[0], segment[0], sound[1], segment[1], scratch.data(), prior);
  if (!lag.valid || lag.correlation < options.minCorrelation) {
    reading.verdict = Verdict::kChannelsDiffer;
    reading.correlation = lag.valid ? lag.correlation : 0.0;
    return reading;
  }
  reading.valid = true;
  reading.frames = lag.lag;
  reading.ms = lag.lag / perMs;
  reading.correlation = lag.correlation;
  return reading;
}

}  // namespace

DelayReading DelayAround(const int16_t* interleaved, int64_t frames, double sampleRate,
                         double position, const EstimatorOptions& options, double searchMs) {
  return Around(interleaved, frames, sampleRate, {position, position}, options, searchMs, NAN);
}

DelayReading DelayAround(const float* interleaved, int64_t frames, double sampleRate,
                         double position, const EstimatorOptions& options, double searchMs) {
  return Around(interleaved, frames, sampleRate, {position, position}, options, searchMs, NAN);
}

DelayReading DelayAround(const float* interleaved, int64_t frames, double sampleRate,
                         double leftPosition, double rightPosition, const EstimatorOptions& options,
                         double searchMs, double prior) {
  return Around(interleaved, frames, sampleRate, {leftPosition, rightPosition}, options, searchMs,
                prior);
}

}  // namespace measure

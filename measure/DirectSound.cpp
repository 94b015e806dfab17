#include "measure/DirectSound.h"

namespace measure {

namespace {

constexpr double kOnsetFraction =
    0.3;                         // the onset is where the click reaches this share of its peak
constexpr int kStretchPad = 24;  // frames beyond the window for resampling and lags

}  // namespace

int MaxRiseFrames(double sampleRate) {
  return std::max(4, static_cast<int>(std::ceil(0.5e-3 * sampleRate)));
}

int StretchBefore(double sampleRate, const GateWindow& window) {
  return MaxRiseFrames(sampleRate) + static_cast<int>(std::ceil(window.lead)) + kStretchPad;
}

int StretchAfter(const GateWindow& window) {
  return static_cast<int>(std::ceil(window.length)) + kStretchPad;
}

DirectSound FindDirectSound(const ChannelLevel& level, const Segment& x, int64_t bufferBegin,
                            int64_t bufferEnd, double sampleRate, const GateWindow& window,
                            const Limits& limits) {
  DirectSound d;
  d.level = level;
  const double ratio = level.noise > 0 ? level.peak / level.noise : 0.0;
  d.snrDb = ratio > 0 ? std::min(200.0, 20.0 * std::log10(ratio)) : 0.0;
  if (level.peak < 2.0 / 32768.0 || d.snrDb < limits.silentSnrDb) {
    d.state = ChannelState::kSilent;
    return d;
  }
  // The onset: the first frame within the rise before the peak that reaches the
  // onset share of the peak, placed between frames by the straight line.
  const double threshold = kOnsetFraction * level.peak;
  const int64_t from =
      std::max({level.peakFrame - MaxRiseFrames(sampleRate), x.origin, bufferBegin});
  int64_t first = level.peakFrame;
  for (int64_t f = from; f <= level.peakFrame; ++f) {
    if (std::fabs(x.At(f)) >= threshold) {
      first = f;
      break;
    }
  }
  d.onset = double(first);
  if (first > from) {
    const double below = std::fabs(x.At(first - 1)), above = std::fabs(x.At(first));
    if (above > below) d.onset = double(first - 1) + (threshold - below) / (above - below);
  }
  d.windowStart = d.onset - window.lead;
  const bool atStart = first == from && from == bufferBegin && level.peakFrame > from;
  if (level.clipped) {
    d.state = ChannelState::kClipped;
  } else if (atStart || d.windowStart < double(bufferBegin) ||
             d.windowStart + window.length > double(bufferEnd - 1)) {
    d.state = ChannelState::kAtEdge;
  } else if (d.snrDb < limits.minSnrDb || level.peak < limits.minPeak) {
    d.state = ChannelState::kWeak;
  } else {
    d.state = ChannelState::kOk;
  }
  return d;
}

}  // namespace measure

// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/DirectSound.h"

#include "measure/EnvelopeLevel.h"

namespace measure {

namespace {

constexpr int kStretchPad = 24;     // frames beyond the window for resampling and lags
constexpr int kMaxEnvelope = 2048;  // frames of the onset search (1.5 ms at 768 kHz needs 1153)

}  // namespace

int MaxRiseFrames(double sampleRate) {
  return std::max(4, static_cast<int>(std::ceil(kMaxRiseMs * 1e-3 * sampleRate)));
}

int EnvelopeHalfWidth(double sampleRate) {
  return std::max(1, static_cast<int>(std::lround(0.1e-3 * sampleRate)));
}

double EnvelopeOnset(const Segment& x, int64_t from, int64_t to, int half) {
  // The envelope's squares: the roots are taken only where they decide (the
  // root of the largest square is the largest envelope).
  double power[kMaxEnvelope];
  const int count = static_cast<int>(std::clamp<int64_t>(to - from + 1, 1, kMaxEnvelope));
  double sum = 0;  // running sum of squares over the centred span
  for (int64_t f = from - half; f < from + half; ++f) sum += double(x.At(f)) * x.At(f);
  double top = 0;
  for (int i = 0; i < count; ++i) {
    const double in = x.At(from + i + half), out = x.At(from + i - half - 1);
    sum += in * in;
    if (i > 0) sum -= out * out;
    power[i] = std::max(0.0, sum);
    top = std::max(top, power[i]);
  }
  const double threshold = kOnsetFraction * std::sqrt(top);
  const EnvelopeLevel onset(threshold, 1.0);
  int first = 0;
  while (first < count - 1 && onset.Below(power[first])) ++first;
  auto envelope = [&power](int i) { return std::sqrt(power[i]); };
  if (first > 0 && envelope(first) > envelope(first - 1)) {
    return double(from + first - 1) +
           (threshold - envelope(first - 1)) / (envelope(first) - envelope(first - 1));
  }
  return double(from + first);
}

int StretchBefore(double sampleRate, const GateWindow& window) {
  return MaxRiseFrames(sampleRate) + EnvelopeHalfWidth(sampleRate) +
         static_cast<int>(std::ceil(window.lead)) + kStretchPad;
}

int StretchAfter(const GateWindow& window) {
  return static_cast<int>(std::ceil(window.length)) + kStretchPad;
}

DirectSound FindDirectSound(const ChannelLevel& level, const Segment& x, int64_t bufferBegin,
                            int64_t bufferEnd, double sampleRate, const GateWindow& window,
                            const Limits& limits, double clearDb, int64_t earliestOnset) {
  const bool clear = !std::isnan(clearDb);
  DirectSound d;
  d.level = level;
  const double ratio = level.noise > 0 ? level.peak / level.noise : 0.0;
  d.snrDb = ratio > 0 ? std::min(200.0, 20.0 * std::log10(ratio)) : 0.0;
  if (!clear && (level.peak < 2.0 / 32768.0 || d.snrDb < limits.silentSnrDb)) {
    d.state = ChannelState::kSilent;
    return d;
  }
  // The onset: where the click's envelope first reaches the onset share of its
  // top within the rise before the peak. The top is looked for only a little past
  // the peak, so that a louder reflection close behind cannot move the onset.
  const int rise = MaxRiseFrames(sampleRate);
  const int64_t from = std::max({level.peakFrame - rise, earliestOnset, x.origin, bufferBegin});
  d.onset = EnvelopeOnset(x, from, level.peakFrame + rise / 2, EnvelopeHalfWidth(sampleRate));
  d.windowStart = d.onset - window.lead;
  const bool atStart = d.onset <= double(from) && from == bufferBegin && level.peakFrame > from;
  if (level.clipped) {
    d.state = ChannelState::kClipped;
  } else if (atStart || d.windowStart < double(bufferBegin) ||
             d.windowStart + window.length > double(bufferEnd - 1)) {
    d.state = ChannelState::kAtEdge;
  } else if (!clear || clearDb < limits.minLevelDb) {
    d.state = ChannelState::kWeak;
  } else if (level.peak < limits.minPeak) {
    d.state = ChannelState::kWeak;
    d.faint = true;
  } else {
    d.state = ChannelState::kOk;
  }
  return d;
}

}  // namespace measure

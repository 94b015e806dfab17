// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Delay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace measure {

bool UsableSampleRate(double sampleRate) {
  return std::isfinite(sampleRate) && sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
}

bool UsableEchoGate(double echoGateMs) {
  return echoGateMs > 0.0 && echoGateMs <= 100.0;
}

double PriorFrom(double rough, double last) {
  return std::isfinite(last) && std::fabs(last - rough) < 2.0 ? last : rough;
}

namespace {

// A later sound louder than the direct sound by this much (3 dB) is worth a warning.
constexpr double kLouderLater = 1.41;
// Rises within this share of the gate's lead (0.15 ms) of each other after the
// two onsets count as the same time.
constexpr double kSameTime = 0.15;
// Two direct sounds of one click that correlate less than this are not clean.
constexpr double kCleanCorrelation = 0.9;

// Where the pair's echo gate must close, in frames after the onsets: where the
// earlier of the two channels' first reflections begins. A rise that both
// channels show at the same time after their onsets is the sound's own (a clap
// swells and fades): a reflection reaches two microphones at different distances
// at different times after their direct sounds, and what both clicks share
// cannot move their lag.
double PairReflection(const DirectSound& left, const DirectSound& right,
                      const GateWindow& longest) {
  const double none = longest.length - longest.lead;
  const bool shared = std::fabs(left.reflection - right.reflection) <= kSameTime * longest.lead;
  return shared ? none : std::min(left.reflection, right.reflection);
}

// The energy of a click's slope within the gate that opens at `start`: what a
// lag estimate learns its timing from. The gate's tapers are left out of the
// weighing; the slope's energy lies on its flat top.
double SlopeEnergy(const Segment& x, double start, const GateWindow& gate) {
  double energy = 0;
  const int64_t begin = static_cast<int64_t>(std::floor(start)) + 1;
  const int64_t end = static_cast<int64_t>(std::ceil(start + gate.length));
  float previous = x.At(begin - 1), current = x.At(begin);
  for (int64_t f = begin; f < end; ++f) {
    const float next = x.At(f + 1);
    const double slope = 0.5 * (double(next) - double(previous));
    energy += slope * slope;
    previous = current;
    current = next;
  }
  return energy;
}

// The variance of the lag, in frames^2, that a channel's background moves it by:
// background^2 over the slope energy (the first-order error of a correlation
// peak under additive interference); infinite for a click without a slope.
double LagVariance(const ChannelSound& c, const GateWindow& gate) {
  const double slope = SlopeEnergy(c.stretch, c.sound.windowStart, gate);
  return slope > 0 ? c.sound.level.noise * c.sound.level.noise / slope : INFINITY;
}

}  // namespace

template <typename Sample>
ChannelSound FindChannelSound(const StereoSamples<Sample>& in, int channel,
                              const ChannelLevel& loudest, int64_t from, int64_t to, double before,
                              double sampleRate, const GateWindow& window, const Limits& limits,
                              float* buffer, const BlockPeaks* blocks) {
  const FirstArrival first = FindFirstArrival(in, channel, loudest.mean, from, to, before,
                                              sampleRate, limits.minLevelDb, blocks);
  ChannelLevel level = loudest;
  level.noise = std::max(before, kQuantisationNoise);
  if (first.found) {
    level.peak = first.peak;
    level.peakFrame = first.peakFrame;
    level.noise = first.background;
  }
  const int stretchBefore = StretchBefore(sampleRate, window), after = StretchAfter(window);
  ChannelSound found;
  found.stretch = CopyStretch(in, channel, level.peakFrame - stretchBefore, level.peakFrame + after,
                              level.mean, buffer);
  DirectSound& sound = found.sound;
  sound =
      FindDirectSound(level, found.stretch, 0, in.frames, sampleRate, window, limits,
                      first.found ? first.levelDb : NAN,
                      first.found ? first.crossing - 2 * EnvelopeHalfWidth(sampleRate) : INT64_MIN);
  const double longest = window.length - window.lead;
  sound.reflection = sound.fades = longest;
  if (sound.state == ChannelState::kOk) {
    const Reflection reflection =
        FirstReflection(found.stretch, level.peakFrame, sound.onset, level.noise, longest,
                        EnvelopeHalfWidth(sampleRate));
    sound.reflection = reflection.start;
    sound.fades = reflection.fades;
    // A louder sound after the gate, behind a direct sound that died down: a
    // louder reflection, not the louder part of a long sound (a clap).
    sound.louderLater = reflection.diedDown && loudest.peak > kLouderLater * level.peak &&
                        double(loudest.peakFrame) > sound.onset + longest;
  }
  return found;
}

template ChannelSound FindChannelSound(const StereoSamples<int16_t>&, int, const ChannelLevel&,
                                       int64_t, int64_t, double, double, const GateWindow&,
                                       const Limits&, float*, const BlockPeaks*);
template ChannelSound FindChannelSound(const StereoSamples<float>&, int, const ChannelLevel&,
                                       int64_t, int64_t, double, double, const GateWindow&,
                                       const Limits&, float*, const BlockPeaks*);

namespace {

// What preceded `click` on channel `c`: the RMS of the 2 ms before it, those
// before the input's start counting with `outside`.
template <typename Sample>
double PrecedingLevel(const StereoSamples<Sample>& in, int c, double mean, double click,
                      double sampleRate, double outside) {
  const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(std::floor(click)), 0, in.frames);
  const int64_t window = std::max<int64_t>(1, std::lround(0.002 * sampleRate));
  const int64_t read = std::min(window, at);
  const double inside = TailLevel(in, c, mean, at - read, at, sampleRate);
  return std::sqrt((double(read) * inside * inside + double(window - read) * outside * outside) /
                   double(window));
}

}  // namespace

template <typename Sample>
void FindDrowned(const StereoSamples<Sample>& in, ChannelSound (&sounds)[2], double sampleRate,
                 const double (&before)[2]) {
  const double onsets[2] = {sounds[0].sound.onset, sounds[1].sound.onset};
  for (int c = 0; c < 2; ++c) {
    DirectSound& sound = sounds[c].sound;
    const DirectSound& other = sounds[1 - c].sound;
    const bool heard = other.state != ChannelState::kSilent;
    if (sound.state == ChannelState::kOk) {
      // A clear arrival behind the other channel's, after the click's sound had
      // already risen on this channel, is a reflection over a lost direct sound.
      if (!heard || !(onsets[1 - c] < onsets[c])) continue;
      if (HeardBeforeArrival(in, c, sound.level.mean, onsets[1 - c], onsets[c], before[c],
                             sampleRate))
        sound.state = ChannelState::kDrowned;
      continue;
    }
    // A click that stands clear but is faint is too weak, not drowned: the input
    // level, not the room, keeps it from being timed.
    const bool unclear = (sound.state == ChannelState::kWeak && !sound.faint) ||
                         sound.state == ChannelState::kSilent;
    if (!unclear) continue;
    // When the click came: where the other channel heard it, or this channel's
    // own weak onset if that is earlier (or the other heard nothing).
    const bool own = sound.state == ChannelState::kWeak;
    if (!own && !heard) continue;
    const double click =
        own && heard ? std::min(sound.onset, onsets[1 - c]) : (own ? sound.onset : onsets[1 - c]);
    const double outside = std::isfinite(before[c]) ? before[c] : sound.level.noise;
    const double preceding = PrecedingLevel(in, c, sound.level.mean, click, sampleRate, outside);
    if (ReverberantBackground(in, c, sound.level.mean, click, preceding, sampleRate))
      sound.state = ChannelState::kDrowned;
  }
}

template void FindDrowned(const StereoSamples<int16_t>&, ChannelSound (&)[2], double,
                          const double (&)[2]);
template void FindDrowned(const StereoSamples<float>&, ChannelSound (&)[2], double,
                          const double (&)[2]);

PairDelay JudgePair(LagEstimator& estimator, const GateWindow& longest,
                    const ChannelSound (&sounds)[2], float* scratch, double prior,
                    double minCorrelation) {
  const ChannelSound &left = sounds[0], &right = sounds[1];
  PairDelay pair;
  pair.gate = longest;
  pair.verdict = VerdictFor(left.sound.state, right.sound.state);
  if (pair.verdict != Verdict::kAccepted) return pair;
  const double reflection = PairReflection(left.sound, right.sound, longest);
  if (reflection < longest.shortest) pair.warnings |= kEchoClose;
  if (left.sound.louderLater || right.sound.louderLater) pair.warnings |= kDirectWeak;
  // Frames after the direct sound has faded into what precedes it add that (the
  // reverberation of the clicks before, alike in every click) and not the click.
  const double fades = std::min(left.sound.fades, right.sound.fades);
  pair.gate = ShortenedGate(longest, std::min(reflection, std::max(fades, longest.shortest)));
  estimator.SetWindow(pair.gate);
  int64_t first = 0;
  const int count =
      ApplyWindow(estimator.Window(), left.sound.windowStart, left.stretch, scratch, &first);
  pair.measured = true;
  pair.variance[0] = LagVariance(left, pair.gate);
  pair.variance[1] = LagVariance(right, pair.gate);
  pair.lag =
      estimator.Estimate(scratch, first, count, left.sound.windowStart, right.stretch,
                         std::isfinite(prior) ? prior : right.sound.onset - left.sound.onset);
  if (!pair.lag.valid || pair.lag.correlation < minCorrelation) {
    pair.verdict = Verdict::kChannelsDiffer;
  } else if (pair.lag.correlation < kCleanCorrelation) {
    // Alike enough to compare, yet something (most often an echo merged with
    // one channel's direct sound) makes them differ.
    pair.warnings |= kEchoClose;
  }
  return pair;
}

namespace {

// Where Around looks at a channel: for its direct sound from `lookBack` frames
// before its position (1 ms) to `ahead` frames after it (searchMs), for its noise
// in the `noise` frames (9 ms) before that.
struct Search {
  int64_t lookBack, noise, ahead;
};

Search SearchAround(double sampleRate, double searchMs) {
  const double perMs = sampleRate / 1000.0;
  return {static_cast<int64_t>(std::ceil(perMs)), std::llround(9 * perMs),
          static_cast<int64_t>(std::ceil(searchMs * perMs))};
}

template <typename Sample>
DelayReading Around(const Sample* interleaved, int64_t frames, double sampleRate,
                    const double (&position)[2], const EstimatorOptions& options, double searchMs,
                    double prior) {
  DelayReading reading;
  if (interleaved == nullptr || frames <= 0 || !UsableSampleRate(sampleRate) ||
      !std::isfinite(position[0]) || !std::isfinite(position[1]) ||
      !(searchMs >= 0.0 && searchMs <= 1000.0) || !UsableEchoGate(options.echoGateMs)) {
    return reading;
  }
  const StereoSamples<Sample> in{interleaved, frames};
  const GateWindow window = MakeGateWindow(sampleRate, options.echoGateMs);
  const double perMs = sampleRate / 1000.0;
  const Search search = SearchAround(sampleRate, searchMs);
  std::vector<float> buffer[2];
  ChannelSound found[2];
  for (int c = 0; c < 2; ++c) {
    const int64_t at =
        static_cast<int64_t>(std::clamp(std::floor(position[c]), -1.0, double(frames)));
    const int64_t from = at - search.lookBack, to = at + search.ahead + 1;
    const ChannelLevel level = MeasureStretch(in, c, from, to, from - search.noise, from);
    buffer[c].resize(size_t(StretchBefore(sampleRate, window) + StretchAfter(window)));
    found[c] = FindChannelSound(in, c, level, from, to, level.noise, sampleRate, window,
                                options.limits, buffer[c].data());
  }
  const double before[2] = {found[0].sound.level.noise, found[1].sound.level.noise};
  FindDrowned(in, found, sampleRate, before);
  reading.left = found[0].sound;
  reading.right = found[1].sound;
  LagEstimator estimator(window, options.interpolation);
  std::vector<float> scratch(size_t(Span(window)));
  const PairDelay pair =
      JudgePair(estimator, window, found, scratch.data(), prior, options.minCorrelation);
  reading.verdict = pair.verdict;
  reading.warnings = pair.warnings;
  reading.gateLength = pair.gate.length;
  reading.correlation = pair.Correlation();
  if (reading.verdict != Verdict::kAccepted) return reading;
  reading.valid = true;
  reading.frames = pair.lag.lag;
  reading.ms = pair.lag.lag / perMs;
  return reading;
}

}  // namespace

Reach DelayReach(double sampleRate, const GateWindow& window, double searchMs) {
  const Search search = SearchAround(sampleRate, searchMs);
  return {search.lookBack + search.noise + StretchBefore(sampleRate, window) + 2,
          search.ahead + StretchAfter(window) + 2};
}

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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Engine.h"

#include <algorithm>
#include <cmath>

#include "measure/Scan.h"

namespace measure {

EstimatorOptions LiveEstimator() {
  EstimatorOptions options;
  options.minCorrelation = kLiveMinCorrelation;
  return options;
}

namespace {

constexpr int kUnlikeToRelearn =
    8;                         // clicks in a row unlike the learnt one that make it be learnt anew
constexpr int kMinLevels = 4;  // clicks before the level spread is judged
constexpr int kMinTrend = 8;   // buffers before the drift is judged
constexpr double kDriftSignificance = 4.0;
// What repeats under every click may move the mean delay this far (1 us) before
// the run warns of it.
constexpr double kRepeatedWarnsMs = 0.001;
constexpr double kRepeatedSignificance = 3.0;

void Fill(ChannelReading& out, const DirectSound& sound) {
  out.state = sound.state;
  out.peak = sound.level.peak;
  out.noise = sound.level.noise;
  out.snrDb = sound.snrDb;
  out.onset = sound.onset;
  out.windowStart = sound.windowStart;
  out.reflection = sound.reflection;
}

// The sample rate the engine's workspace is sized for.
double RateOf(const EngineConfig& c) {
  return UsableSampleRate(c.sampleRate) ? c.sampleRate : 44100.0;
}

EngineConfig Sanitised(EngineConfig c) {
  if (!UsableEchoGate(c.estimator.echoGateMs))
    c.estimator.echoGateMs = EstimatorOptions().echoGateMs;
  c.templateClicks = std::clamp(c.templateClicks, 1, 1000);
  if (!(c.levelChangeDb > 0.0)) c.levelChangeDb = EngineConfig().levelChangeDb;
  if (!(c.driftLimitPpm > 0.0)) c.driftLimitPpm = EngineConfig().driftLimitPpm;
  if (!(c.outlierLimit > 0.0)) c.outlierLimit = kOutlierLimit;
  return c;
}

}  // namespace

Engine::Engine(const EngineConfig& config)
    : config_(Sanitised(config)),
      usable_(UsableSampleRate(config.sampleRate)),
      window_(MakeGateWindow(RateOf(config), config_.estimator.echoGateMs)),
      estimator_(window_, config_.estimator.interpolation),
      pairEstimator_(window_, config_.estimator.interpolation),
      scratch_(size_t(Span(window_))),
      channels_{Channel(window_, config_.templateClicks), Channel(window_, config_.templateClicks)},
      repeated_(RateOf(config_)) {
  levelRatio_ = std::pow(10.0, config_.levelChangeDb / 20.0);
  const double rate = RateOf(config_);
  for (Channel& ch : channels_)
    ch.stretch.resize(size_t(StretchBefore(rate, window_) + StretchAfter(window_)));
}

const ClickReading& Engine::Analyse(const int16_t* interleaved, int64_t frames) {
  reading_ = ClickReading();
  reading_.frames = std::max<int64_t>(frames, 0);
  reading_.windowLength = window_.length;
  ++buffers_;
  const double bufferTime = time_;
  time_ += double(reading_.frames);
  if (!usable_ || interleaved == nullptr || frames <= 0) {
    reading_.verdict = Verdict::kNoClick;
    return reading_;
  }
  const double rate = config_.sampleRate;
  // The scan's noise stands for what precedes the buffer only where the end of
  // the last one does not (the first buffer of a run): only then is it measured.
  const bool tails = std::isfinite(tail_[0]) && std::isfinite(tail_[1]);
  const BufferScan scan = ScanBuffer(interleaved, frames, !tails);
  if (scan.identical) reading_.warnings |= kIdenticalChannels;

  const StereoSamples<int16_t> in{interleaved, frames};
  ChannelSound found[2];
  ChannelReading* out[2] = {&reading_.left, &reading_.right};
  // What precedes the buffer: the end of the last one, or in a run's first
  // buffer the scan's noise.
  double preceding[2];
  for (int c = 0; c < 2; ++c)
    preceding[c] = std::isfinite(tail_[c]) ? tail_[c] : scan.level[c].noise;
  for (int c = 0; c < 2; ++c) {
    found[c] =
        FindChannelSound(in, c, scan.level[c], 0, frames, preceding[c], rate, window_,
                         config_.estimator.limits, channels_[c].stretch.data(), &scan.blocks[c]);
    tail_[c] = TailLevel(in, c, scan.level[c].mean, 0, frames, rate);
  }
  FindDrowned(in, found, rate, preceding);
  for (int c = 0; c < 2; ++c) {
    DirectSound& sound = found[c].sound;
    if (sound.state == ChannelState::kOk) TimeChannel(c, sound, found[c].stretch, *out[c]);
    Fill(*out[c], sound);
  }

  const double prior = PriorFrom(found[1].sound.onset - found[0].sound.onset, lastDelay_);
  const PairDelay pair = JudgePair(pairEstimator_, window_, found, scratch_.data(), prior,
                                   config_.estimator.minCorrelation);
  if (pair.measured) lastDelay_ = pair.lag.valid ? pair.lag.lag : NAN;
  reading_.verdict = pair.verdict;
  reading_.warnings |= pair.warnings;
  reading_.windowLength = pair.gate.length;
  reading_.delayCorrelation = pair.Correlation();
  double alike[2];
  for (int c = 0; c < 2; ++c) {
    const bool timed = found[c].sound.state == ChannelState::kOk;
    alike[c] = repeated_.Correlation(interleaved, frames, c, timed ? found[c].sound.onset : NAN);
  }
  if (reading_.verdict == Verdict::kAccepted) {
    reading_.delayValid = true;
    reading_.delayFrames = pair.lag.lag;
    reading_.delayMs = pair.lag.lag / rate * 1000.0;
    AddBackground(pair, alike);
  }

  for (int c = 0; c < 2; ++c) {
    if (!out[c]->valid) continue;
    arrivals_[c].Add(out[c]->arrivalMs);
    trend_[c].Add(bufferTime, out[c]->arrivalFrames, double(frames));
    // The level of clicks that both channels heard alike: a channel's sound in a
    // rejected buffer may be another one (a reflection in a reverberant room).
    if (reading_.verdict == Verdict::kAccepted && LevelChanging(c, out[c]->peak, out[c]->noise))
      reading_.warnings |= kLevelChanging;
  }
  const ClockTrend& trend = LongerTrend();
  if (trend.Count() >= kMinTrend && std::fabs(trend.Ppm()) > config_.driftLimitPpm &&
      std::fabs(trend.Ppm()) > kDriftSignificance * trend.PpmUncertainty()) {
    reading_.warnings |= kClockDrift;
  }
  if (reading_.delayValid) delays_.Add(reading_.delayMs);
  if (reading_.verdict == Verdict::kAccepted) ++accepted_;
  warnings_ |= reading_.warnings;
  return reading_;
}

void Engine::TimeChannel(int c, DirectSound& sound, const Segment& stretch, ChannelReading& out) {
  Channel& ch = channels_[c];
  const bool first = ch.shape.Empty();
  if (first) ch.shape.Start(sound, stretch);
  LagResult match =
      ch.shape.Match(estimator_, stretch, PriorFrom(ch.shape.PriorFor(sound), ch.lastLag));
  const double minimum = config_.estimator.minCorrelation;
  if (!match.valid || match.correlation < minimum) {
    out.match = match.valid ? match.correlation : 0.0;
    const bool relearn = ch.shape.Learning() || ++ch.unlikeInARow >= kUnlikeToRelearn;
    if (!relearn) {
      sound.state = ChannelState::kUnlike;
      return;
    }
    // The shape learnt so far was not the click's (or the click has changed):
    // start again from this one, and drop the arrivals timed against the old one.
    ch.shape.Start(sound, stretch);
    arrivals_[c].Clear();
    trend_[c].Clear();
    match = ch.shape.Match(estimator_, stretch, ch.shape.PriorFor(sound));
    if (!match.valid) {
      sound.state = ChannelState::kUnlike;
      return;
    }
  }
  ch.unlikeInARow = 0;
  ch.lastLag = match.lag;
  const double margin = kResampleTaps / 2 + 1;
  const bool room =
      sound.windowStart - margin >= double(stretch.origin) &&
      sound.windowStart + window_.length + margin <= double(stretch.origin + stretch.count);
  if (!first && room && ch.shape.Learning()) {
    const double moved = ch.shape.Learn(stretch, match);
    arrivals_[c].Shift(moved / config_.sampleRate * 1000.0);
    trend_[c].Shift(moved);
  }
  out.valid = true;
  out.match = match.correlation;
  out.arrivalFrames = ch.shape.Reference() + match.lag;
  out.arrivalMs = out.arrivalFrames / config_.sampleRate * 1000.0;
}

void Engine::AddBackground(const PairDelay& pair, const double (&alike)[2]) {
  double repeated = 0;
  for (int c = 0; c < 2; ++c) {
    if (!std::isfinite(pair.variance[c])) return;
    if (std::isfinite(alike[c])) repeated += std::max(0.0, alike[c]) * pair.variance[c];
  }
  reading_.repeatedFrames = std::sqrt(repeated);
  for (int c = 0; c < 2; ++c) {
    Background& b = background_[c];
    b.variance += pair.variance[c];
    if (std::isfinite(alike[c])) {
      b.correlation += alike[c];
      b.squares += alike[c] * alike[c];
      ++b.correlated;
    }
  }
  ++backgroundClicks_;
}

// The share that repeats is estimated over the run, not click by click: noise
// alone correlates near 0 either way, and only the mean tells. It counts where
// the mean correlation stands out of its own scatter (three standard errors):
// fresh noise before every click then adds nothing.
double Engine::RepeatedFrames() const {
  if (backgroundClicks_ == 0) return 0.0;
  double variance = 0;
  for (const Background& b : background_) {
    if (b.correlated < 2) continue;
    const double n = double(b.correlated), mean = b.correlation / n;
    const double scatter = std::max(0.0, (b.squares - n * mean * mean) / (n - 1));
    if (!(mean > kRepeatedSignificance * std::sqrt(scatter / n))) continue;
    variance += std::min(mean, 1.0) * b.variance / double(backgroundClicks_);
  }
  return std::sqrt(variance);
}

bool Engine::LevelChanging(int c, double level, double background) {
  Channel& ch = channels_[c];
  ch.levels[ch.levelsSeen % kLevels] = level;  // over the oldest once all are filled
  const int64_t count = std::min<int64_t>(++ch.levelsSeen, kLevels);
  if (count < kMinLevels) return false;
  const auto [low, high] = std::minmax_element(ch.levels.begin(), ch.levels.begin() + count);
  // What precedes a click (noise, reverberation) adds to its peak by up to about
  // twice its RMS either way: a spread that it explains is no gain control.
  const double spread = 1.0 + 2.0 * background / std::max(*low, kQuantisationNoise);
  return *high > *low * levelRatio_ * spread * spread;
}

const ClockTrend& Engine::LongerTrend() const {
  return trend_[0].Count() >= trend_[1].Count() ? trend_[0] : trend_[1];
}

RunSummary Engine::Summarise() const {
  RunSummary s;
  s.buffers = buffers_;
  s.accepted = accepted_;
  s.rejected = buffers_ - accepted_;
  s.left = arrivals_[0].Summarise(config_.outlierLimit);
  s.right = arrivals_[1].Summarise(config_.outlierLimit);
  s.delay = delays_.Summarise(config_.outlierLimit, kDelayGroupGapMs);
  s.warnings = warnings_ | (s.delay.twoGroups ? kTwoGroups : kNoWarning);
  s.repeatedMs = RepeatedFrames() / config_.sampleRate * 1000.0;
  if (s.delay.spread) s.delay.sem = std::hypot(s.delay.sem, s.repeatedMs);
  if (s.repeatedMs >= kRepeatedWarnsMs) s.warnings |= kRepeatedBackground;
  const ClockTrend& trend = LongerTrend();
  s.driftValid = trend.Valid();
  s.driftPpm = trend.Ppm();
  s.driftUncertaintyPpm = trend.PpmUncertainty();
  return s;
}

void Engine::Reset() {
  for (int c = 0; c < 2; ++c) {
    arrivals_[c].Clear();
    trend_[c].Clear();
    channels_[c].levelsSeen = 0;
    channels_[c].unlikeInARow = 0;
    channels_[c].lastLag = NAN;
  }
  lastDelay_ = NAN;
  tail_[0] = tail_[1] = NAN;
  delays_.Clear();
  repeated_.Clear();
  background_[0] = background_[1] = Background();
  backgroundClicks_ = 0;
  buffers_ = accepted_ = 0;
  time_ = 0;
  warnings_ = kNoWarning;
  reading_ = ClickReading();
}

void Engine::Forget() {
  Reset();
  for (Channel& ch : channels_) ch.shape.Clear();
}

}  // namespace measure

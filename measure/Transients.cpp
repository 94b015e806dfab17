// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Transients.h"

#include <algorithm>
#include <cmath>

#include "measure/DirectSound.h"
#include "measure/EchoGate.h"
#include "measure/FirstArrival.h"

namespace measure {

namespace {

// The recording is looked at in blocks of about a millisecond: their means,
// variances and extremes give the local noise and the rise of a transient.
constexpr double kBlockMs = 1.0;
constexpr int kMinBlockFrames = 8;
// The noise (and the DC offset) near a block is the median over the blocks of the
// 100 ms before it: the few blocks that hold clicks, claps and their ringing do not
// move a median. Updated every 8 blocks, which is fast enough for changing noise.
constexpr double kNoiseMs = 100.0;
constexpr int kNoiseMinBlocks = 16;  // fewer before a block: the recording's first 100 ms
constexpr int kNoiseEvery = 8;
// Blocks just before a sound whose level it must stand out from.
constexpr int64_t kBeforeBlocks = 3;
constexpr double kRiseRatio = 2.0;  // a transient's peak over the largest of the riseMs before
constexpr double kNoisePeak = 4.0;  // ... unless that is no more than noise peaks reach (12 dB)
constexpr double kEchoShare = 0.5;  // within the hold-off: the share of the last peak to reach
// The rough lag is looked for this far either side of the difference of the rises
// (a weaker channel crosses its threshold later in the rise), over the left
// channel's rise from kRoughLeadMs before it to peakMs + kRoughTailMs after it.
constexpr double kRoughReachMs = 1.0;
constexpr double kRoughLeadMs = 0.25, kRoughTailMs = 0.5;

float Clean(float v) {
  return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

struct Block {
  double mean = 0, variance = 0;
  float low = 0, high = 0;
};

struct Channels {
  const float* x[2];
  int64_t frames;
  float At(int c, int64_t f) const { return Clean(x[c][f]); }
};

// One pass over the recording: the blocks of both channels, whether the channels
// are identical, and the loudest sample.
struct Survey {
  int blockFrames = 0;
  std::vector<Block> blocks[2];
  bool identical = true;
  bool anySound = false;
  double loudest = 0;
};

Survey SurveyRecording(const Channels& in, double sampleRate) {
  Survey s;
  s.blockFrames = std::max(kMinBlockFrames, int(std::lround(kBlockMs * sampleRate / 1000.0)));
  const int64_t count = (in.frames + s.blockFrames - 1) / s.blockFrames;
  for (auto& b : s.blocks) b.resize(size_t(count));
  float loudest = 0;
  for (int64_t k = 0; k < count; ++k) {
    const int64_t from = k * s.blockFrames, to = std::min(in.frames, from + s.blockFrames);
    for (int c = 0; c < 2; ++c) {
      double sum = 0, squares = 0;
      float low = 1, high = -1;
      for (int64_t f = from; f < to; ++f) {
        const float v = in.At(c, f);
        sum += v;
        squares += double(v) * v;
        low = std::min(low, v);
        high = std::max(high, v);
      }
      const double n = double(to - from), mean = sum / n;
      s.blocks[c][size_t(k)] = {mean, std::max(0.0, squares / n - mean * mean), low, high};
      loudest = std::max({loudest, -low, high});
    }
    for (int64_t f = from; f < to && s.identical; ++f) {
      s.identical = in.At(0, f) == in.At(1, f);
    }
  }
  s.loudest = loudest;
  s.anySound = loudest > 0;
  return s;
}

// The noise and DC offset of each channel near a block.
struct LocalLevel {
  double mean[2] = {0, 0};
  double noise[2] = {kQuantisationNoise, kQuantisationNoise};
};

class LevelTracker {
 public:
  LevelTracker(const Survey& survey, double sampleRate)
      : survey_(survey),
        span_(std::max<int64_t>(
            kNoiseMinBlocks, std::llround(kNoiseMs * sampleRate / 1000.0 / survey.blockFrames))) {
    scratch_.reserve(size_t(span_));
  }

  const LocalLevel& At(int64_t block) {
    const int64_t group = block / kNoiseEvery;
    if (group != group_) {
      group_ = group;
      Update(group * kNoiseEvery);
    }
    return level_;
  }

 private:
  void Update(int64_t block) {
    const int64_t count = int64_t(survey_.blocks[0].size());
    int64_t from = std::max<int64_t>(0, block - span_), to = block;
    if (to - from < kNoiseMinBlocks) {
      from = 0;
      to = std::min(count, span_);
    }
    for (int c = 0; c < 2; ++c) {
      const std::vector<Block>& blocks = survey_.blocks[c];
      level_.mean[c] = Median(from, to, [&](int64_t k) { return blocks[size_t(k)].mean; });
      const double variance =
          Median(from, to, [&](int64_t k) { return blocks[size_t(k)].variance; });
      level_.noise[c] = std::max(kQuantisationNoise, std::sqrt(variance));
    }
  }

  template <typename Value>
  double Median(int64_t from, int64_t to, Value value) {
    scratch_.clear();
    for (int64_t k = from; k < to; ++k) scratch_.push_back(value(k));
    if (scratch_.empty()) return 0.0;
    const auto middle = scratch_.begin() + scratch_.size() / 2;
    std::nth_element(scratch_.begin(), middle, scratch_.end());
    return *middle;
  }

  const Survey& survey_;
  int64_t span_;
  int64_t group_ = -1;
  LocalLevel level_;
  std::vector<double> scratch_;
};

TransientOptions Sanitised(TransientOptions o) {
  const TransientOptions d;
  auto within = [](double v, double low, double high) { return v >= low && v <= high; };
  if (!within(o.detectSnrDb, 0.0, 200.0)) o.detectSnrDb = d.detectSnrDb;
  if (!within(o.minPeak, 0.0, 1.0)) o.minPeak = d.minPeak;
  if (!within(o.riseMs, 0.0, 1000.0)) o.riseMs = d.riseMs;
  if (!within(o.holdOffMs, 0.0, 10000.0)) o.holdOffMs = d.holdOffMs;
  if (!within(o.searchMs, 0.0, 1000.0)) o.searchMs = d.searchMs;
  if (!within(o.peakMs, 0.0, 1000.0)) o.peakMs = d.peakMs;
  if (!within(o.estimator.echoGateMs, 1e-3, 100.0)) o.estimator.echoGateMs = d.estimator.echoGateMs;
  if (!(o.outlierLimit > 0.0)) o.outlierLimit = kOutlierLimit;
  return o;
}

// Walks the blocks in the order of time and picks the transients.
class Finder {
 public:
  Finder(const Channels& in, const Survey& survey, double sampleRate, const TransientOptions& o)
      : in_(in), survey_(survey), rate_(sampleRate), options_(o), levels_(survey, sampleRate) {
    const double perMs = perMs_ = sampleRate / 1000.0;
    ratio_ = std::pow(10.0, o.detectSnrDb / 20.0);
    riseBlocks_ = int64_t(std::ceil(o.riseMs * perMs / survey.blockFrames));
    search_ = int64_t(std::ceil(o.searchMs * perMs));
    span_ = search_ + int64_t(std::ceil(o.peakMs * perMs)) + 1;
    minGap_ = int64_t(std::ceil((o.searchMs + o.peakMs + o.estimator.echoGateMs) * perMs));
    holdOff_ = std::max(minGap_, int64_t(std::ceil(o.holdOffMs * perMs)));
  }

  std::vector<Transient> Run() {
    std::vector<Transient> found;
    const int64_t count = int64_t(survey_.blocks[0].size());
    std::vector<float> scores(size_t(count), 0.0f);
    int64_t last = -1;
    double lastPeak = 0;
    for (int64_t k = 0; k < count; ++k) {
      const LocalLevel level = Before(k, levels_.At(k));
      bool loud = false;
      double score = 0;
      for (int c = 0; c < 2; ++c) {
        const Block& b = survey_.blocks[c][size_t(k)];
        const double peak = std::max(b.high - level.mean[c], level.mean[c] - b.low);
        const double s = peak / level.noise[c];
        score = std::max(score, s);
        loud = loud || (s >= ratio_ && peak >= options_.minPeak);
      }
      scores[size_t(k)] = float(score);
      if (!loud || !Rises(scores, k, score)) continue;
      const int64_t frame = FirstAbove(k, level);
      if (last >= 0 && frame < last + minGap_) continue;
      const double peak = PeakFrom(frame, level);
      if (last >= 0 && frame < last + holdOff_ && peak < kEchoShare * lastPeak) continue;
      Transient t;
      t.frame = frame;
      t.seconds = double(frame) / rate_;
      t.peak = peak;
      for (int c = 0; c < 2; ++c) t.rise[c] = RiseOf(c, frame, level);
      t.roughLag = RoughLag(t, level);
      found.push_back(t);
      last = frame;
      lastPeak = peak;
    }
    return found;
  }

 private:
  // The level a sound in block k must stand out from: the lower of the noise of
  // the last 100 ms and the RMS of the blocks just before it. In a recording of
  // the program's clicks in a reverberant room the median of the last 100 ms is
  // the reverberation of the clicks before, which has decayed by the time the
  // next one comes: no silence between clicks is needed.
  LocalLevel Before(int64_t k, LocalLevel level) const {
    const int64_t from = std::max<int64_t>(0, k - kBeforeBlocks);
    if (from >= k) return level;
    for (int c = 0; c < 2; ++c) {
      double power = 0;
      for (int64_t j = from; j < k; ++j) {
        const Block& b = survey_.blocks[c][size_t(j)];
        power += b.variance + (b.mean - level.mean[c]) * (b.mean - level.mean[c]);
      }
      const double rms = std::sqrt(power / double(k - from));
      level.noise[c] = std::max(kQuantisationNoise, std::min(level.noise[c], rms));
    }
    return level;
  }

  bool Rises(const std::vector<float>& scores, int64_t k, double score) const {
    const int64_t from = std::max<int64_t>(0, k - riseBlocks_);
    const auto before = std::max_element(scores.begin() + from, scores.begin() + k);
    // Blocks before that held only noise or reverberation (their peaks reach a
    // few times its RMS) do not hold a sound whose tail this could be.
    return before == scores.begin() + k || *before <= kNoisePeak ||
           score >= kRiseRatio * double(*before);
  }

  double Threshold(int c, const LocalLevel& level) const {
    return std::max(ratio_ * level.noise[c], options_.minPeak);
  }

  // The first frame of block k where either channel reaches its threshold.
  int64_t FirstAbove(int64_t k, const LocalLevel& level) const {
    const int64_t from = k * survey_.blockFrames;
    const int64_t to = std::min(in_.frames, from + survey_.blockFrames);
    for (int64_t f = from; f < to; ++f) {
      for (int c = 0; c < 2; ++c) {
        if (std::fabs(in_.At(c, f) - level.mean[c]) >= Threshold(c, level)) return f;
      }
    }
    return from;
  }

  // Channel c's rise within searchMs from `frame`: where its first arrival stands
  // clear of what precedes it (as the live engine finds it), else its first frame
  // above its threshold. In a reverberant room a channel's own click may stand
  // less far above what precedes it than the threshold asks, and the room's
  // answer to it later crosses it.
  int64_t RiseOf(int c, int64_t frame, const LocalLevel& level) {
    const int64_t to = std::min(in_.frames, frame + search_ + 1);
    const int64_t from = std::max<int64_t>(0, frame - 1);
    rise_.resize(size_t(2 * (to - from)));
    for (int64_t f = from; f < to; ++f) rise_[size_t(2 * (f - from) + c)] = in_.At(c, f);
    const StereoSamples<float> stretch{rise_.data(), to - from};
    const FirstArrival first =
        FindFirstArrival(stretch, c, level.mean[c], 0, to - from, level.noise[c], rate_,
                         options_.estimator.limits.minLevelDb);
    if (first.found) return from + first.crossing;
    for (int64_t f = frame; f < to; ++f) {
      if (std::fabs(in_.At(c, f) - level.mean[c]) >= Threshold(c, level)) return f;
    }
    return frame;
  }

  // The lag at which the right channel best matches the left one's rise
  // (normalised cross-correlation, DC removed).
  double RoughLag(const Transient& t, const LocalLevel& level) const {
    const int64_t reach = int64_t(std::ceil(kRoughReachMs * perMs_));
    const int64_t from =
        std::max<int64_t>(0, t.rise[0] - int64_t(std::ceil(kRoughLeadMs * perMs_)));
    const int64_t to = std::min(
        in_.frames, t.rise[0] + int64_t(std::ceil((options_.peakMs + kRoughTailMs) * perMs_)));
    const int64_t centre = t.rise[1] - t.rise[0];
    double best = -2, lag = NAN;
    for (int64_t l = centre - reach; l <= centre + reach; ++l) {
      double ab = 0, aa = 0, bb = 0;
      for (int64_t f = from; f < to; ++f) {
        const double a = in_.At(0, f) - level.mean[0];
        const double b = f + l >= 0 && f + l < in_.frames ? in_.At(1, f + l) - level.mean[1] : 0.0;
        ab += a * b;
        aa += a * a;
        bb += b * b;
      }
      const double r = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : -2;
      if (r > best) {
        best = r;
        lag = double(l);
      }
    }
    return lag;
  }

  // The larger channel's peak within the span from `frame` where the direct
  // sounds are looked for.
  double PeakFrom(int64_t frame, const LocalLevel& level) const {
    const int64_t to = std::min(in_.frames, frame + span_);
    double peak = 0;
    for (int c = 0; c < 2; ++c) {
      for (int64_t f = frame; f < to; ++f) {
        peak = std::max(peak, std::fabs(in_.At(c, f) - level.mean[c]));
      }
    }
    return peak;
  }

  const Channels& in_;
  const Survey& survey_;
  double rate_;
  TransientOptions options_;
  LevelTracker levels_;
  double perMs_ = 44.1, ratio_ = 10;
  int64_t riseBlocks_ = 0, search_ = 0, span_ = 0, minGap_ = 0, holdOff_ = 0;
  std::vector<float> rise_;  // one channel's stretch after a transient, interleaved
};

bool Usable(const float* left, const float* right, int64_t frames, double sampleRate) {
  return left != nullptr && right != nullptr && frames > 0 && UsableSampleRate(sampleRate);
}

// The delay of one transient, from an interleaved copy of the stretch around it
// that holds every frame DelayAround looks at; its frames are then moved back to
// count from the recording's start.
DelayReading MeasureTransient(const Channels& in, double sampleRate, const Transient& t,
                              const TransientOptions& o, std::vector<float>& scratch) {
  const GateWindow window = MakeGateWindow(sampleRate, o.estimator.echoGateMs);
  const Reach reach = DelayReach(sampleRate, window, o.peakMs);
  const int64_t from = std::max<int64_t>(0, std::min(t.rise[0], t.rise[1]) - reach.before);
  const int64_t to = std::min(in.frames, std::max(t.rise[0], t.rise[1]) + reach.after);
  scratch.resize(size_t(2 * (to - from)));
  for (int64_t f = from; f < to; ++f) {
    scratch[size_t(2 * (f - from))] = in.At(0, f);
    scratch[size_t(2 * (f - from) + 1)] = in.At(1, f);
  }
  DelayReading r = DelayAround(scratch.data(), to - from, sampleRate, double(t.rise[0] - from),
                               double(t.rise[1] - from), o.estimator, o.peakMs, t.roughLag);
  for (DirectSound* d : {&r.left, &r.right}) {
    d->level.peakFrame += from;
    d->onset += double(from);
    d->windowStart += double(from);
  }
  return r;
}

}  // namespace

std::vector<Transient> FindTransients(const float* left, const float* right, int64_t frames,
                                      double sampleRate, const TransientOptions& options) {
  if (!Usable(left, right, frames, sampleRate)) return {};
  const Channels in{{left, right}, frames};
  const TransientOptions o = Sanitised(options);
  const Survey survey = SurveyRecording(in, sampleRate);
  return Finder(in, survey, sampleRate, o).Run();
}

RecordingAnalysis AnalyseRecording(const float* left, const float* right, int64_t frames,
                                   double sampleRate, const TransientOptions& options) {
  RecordingAnalysis result;
  if (!Usable(left, right, frames, sampleRate)) return result;
  result.usable = true;
  const Channels in{{left, right}, frames};
  const TransientOptions o = Sanitised(options);
  const Survey survey = SurveyRecording(in, sampleRate);
  result.loudest = survey.loudest;
  if (survey.identical && survey.anySound) result.warnings |= kIdenticalChannels;
  std::vector<float> scratch;
  for (const Transient& t : Finder(in, survey, sampleRate, o).Run()) {
    TransientReading reading{t, MeasureTransient(in, sampleRate, t, o, scratch)};
    if (reading.delay.valid) {
      result.warnings |= reading.delay.warnings;
      ++result.accepted;
      result.delays.Add(reading.delay.ms);
    } else {
      ++result.rejected;
    }
    result.transients.push_back(reading);
  }
  result.delay = result.delays.Summarise(o.outlierLimit, kDelayGroupGapMs);
  if (result.delay.twoGroups) result.warnings |= kTwoGroups;
  return result;
}

}  // namespace measure

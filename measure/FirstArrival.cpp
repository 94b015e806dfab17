// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/FirstArrival.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "measure/ChannelPass.h"
#include "measure/EnvelopeLevel.h"

namespace measure {

namespace {

constexpr double kBackgroundMs = 2.0;  // what precedes a frame: the RMS over this
constexpr double kGapMs = 0.1;         // ... ending this far before it, where its rise may begin
// Frames judged against one background where no block peaks are given.
constexpr int kStretchFrames = 64;
// An arrival whose envelope stands up to this much below the level asked for is
// kept as a too weak first arrival, should no strong enough one follow ...
constexpr double kWeakMarginDb = 4.0;
// ... when it starts with a peak this far (12 dB) above what precedes it, which
// noise seldom reaches: noise alone is not a weak click.
constexpr double kWeakPeakRatio = 4.0;
// The background may fall this far within a stretch judged against one reading of it.
constexpr double kDrift = 0.9;
// The reverberation test: the level this long after the onset, against the background.
constexpr double kAfterFromMs = 10.0, kAfterToMs = 30.0, kAfterMinMs = 5.0;
constexpr double kReverberantRatio = 1.41;  // 3 dB
// The stretch before a later channel's onset where no sound of the click may be:
// ending this long before the onset (its rise may start there), at most this long.
constexpr double kBeforeOnsetMs = 1.0, kBeforeLongestMs = 20.0, kBeforeMinMs = 2.0;
// ... against what preceded the click, over this long; sound there when its
// level lies this far above (1.6 dB; the reverberation of the clicks before only
// decays there, and 10 ms of it read its level to within 5 %).
constexpr double kBeforeClickMs = 10.0;
constexpr double kHeardRatio = 1.2;
// A reflection: once the direct sound has died down to this share of its top, the
// envelope rises by this over its lowest value since, to at least this share of
// that top and this multiple of the background. A sound that does not die down
// (a clap, a noise burst) has no reflection within it that can be told apart.
constexpr double kDiedDown = 0.5;
// A direct sound that falls this far (to a quarter of its top, -12 dB) within the
// gate is a click, not a long sound.
constexpr double kDiedAway = 0.25;
constexpr double kReflectionRise = 1.5;
constexpr double kReflectionShare = 0.1;
constexpr double kReflectionOverBackground = 3.0;
// The direct sound has faded where its envelope sinks below this multiple of the
// background (6 dB): later frames add more of the background than of the click.
constexpr double kFadedOverBackground = 2.0;

int Frames(double ms, double sampleRate) {
  return std::max(1, static_cast<int>(std::lround(ms * sampleRate / 1000.0)));
}

// One channel, DC removed, reading 0 outside the input.
template <typename Sample>
struct Channel {
  const StereoSamples<Sample>& in;
  int channel;
  double mean;
  double At(int64_t f) const {
    if (f < 0 || f >= in.frames) return 0.0;
    // 16-bit samples are always finite and within full scale.
    if constexpr (std::is_same_v<Sample, int16_t>)
      return double(in.interleaved[2 * f + channel]) * (1.0 / 32768.0) - mean;
    return in.At(f, channel) - mean;
  }
  // Sum and sum of squares of At over [a, b) within the input. 16-bit samples are
  // summed as integers: the search runs over every buffer.
  void Moments(int64_t a, int64_t b, double* sum, double* squares) const {
    a = std::max<int64_t>(a, 0);
    b = std::min(b, in.frames);
    *sum = *squares = 0;
    if (b <= a) return;
    if constexpr (std::is_same_v<Sample, int16_t>) {
      const ChannelSums sums = SumChannel(in.interleaved, channel, a, b);
      const double s = double(sums.sum), q = double(sums.squares);
      // About `mean`: sum (x - m)^2 = q - 2 m s + n m^2, in units of full scale.
      const double n = double(b - a), m = mean * 32768.0;
      *sum = (s - n * m) / 32768.0;
      *squares = (q - 2.0 * m * s + n * m * m) / (32768.0 * 32768.0);
    } else {
      for (int64_t f = a; f < b; ++f) {
        *sum += At(f);
        *squares += At(f) * At(f);
      }
    }
  }
  double Energy(int64_t a, int64_t b) const {
    double sum, squares;
    Moments(a, b, &sum, &squares);
    return squares;
  }
};

// What precedes a frame: the mean and RMS of the `window` frames ending `gap`
// frames before it, those before `first` counting with the RMS `before` about the
// channel's mean. The mean is that of the frames read, so that an error in the
// channel's mean (a click moves it a little) does not stand out as sound.
struct Background {
  double mean = 0, rms = 0;
};

template <typename Sample>
Background BackgroundAt(const Channel<Sample>& x, int64_t frame, int64_t first, int window, int gap,
                        double before) {
  const int64_t end = frame - gap, begin = end - window;
  const int64_t a = std::max({begin, first, int64_t{0}}),
                b = std::max(std::min(end, x.in.frames), a);
  double sum = 0, squares = 0;
  x.Moments(a, b, &sum, &squares);
  Background g;
  const double read = double(b - a);
  g.mean = read > 0 ? sum / read : 0.0;
  const double local = read > 0 ? std::max(0.0, squares - sum * g.mean) : 0.0;
  g.rms = std::max(kQuantisationNoise,
                   std::sqrt((local + (double(window) - read) * before * before) / double(window)));
  return g;
}

// The first frame of [from, to) where x stands `limit` or more from `centre`;
// `to` when none does. 16-bit samples are compared as integers.
template <typename Sample>
int64_t NextAbove(const Channel<Sample>& x, int64_t from, int64_t to, double centre, double limit) {
  from = std::max<int64_t>(from, 0);
  to = std::min(to, x.in.frames);
  if constexpr (std::is_same_v<Sample, int16_t>) {
    const double c = (centre + x.mean) * 32768.0, l = limit * 32768.0;
    const double high = std::ceil(c + l), low = std::floor(c - l);
    if (high > 32767.0 && low < -32768.0) return to;
    const int top = int(std::min(high, 32768.0)), bottom = int(std::max(low, -32769.0));
    return FirstOutside(x.in.interleaved, x.channel, from, to, top, bottom);
  } else {
    for (int64_t f = from; f < to; ++f) {
      if (std::fabs(x.At(f) - centre) >= limit) return f;
    }
    return to;
  }
}

// The envelope's top over centres [from, to] (2 * half + 1 frames each), and
// the first centre at which it reaches `level` (-1 when it does not).
struct Rise {
  double top = 0;
  int64_t reached = -1;
};

// The envelope's power (its sum of squares) at centres [from, to], slid from one
// centre to the next, and its top; kept, so that it can be held against more
// than one level (a candidate is checked against the stretch's background first,
// then against its own). Slid again for each level where it is longer than kKept
// centres (the rise at more than 1 MHz).
template <typename Sample>
class Envelope {
 public:
  Envelope(const Channel<Sample>& x, int64_t from, int64_t to, int half)
      : x_(x), from_(from), to_(to), half_(half) {
    double top = 0;  // a local, which the stores into power_ do not make the compiler reload
    Slide([&](int64_t t, double power) {
      top = std::max(top, power);
      if (Kept()) power_[t - from_] = power;
    });
    top_ = top;
  }

  Rise Against(double level) const {
    const double width = double(2 * half_ + 1), needed = level * level * width;
    Rise rise;
    rise.top = std::sqrt(std::max(0.0, top_) / width);
    if (Kept()) {
      for (int64_t t = from_; t <= to_ && rise.reached < 0; ++t) {
        if (power_[t - from_] >= needed) rise.reached = t;
      }
    } else {
      Slide([&](int64_t t, double power) {
        if (rise.reached < 0 && power >= needed) rise.reached = t;
      });
    }
    return rise;
  }

 private:
  static constexpr int kKept = 1024;

  bool Kept() const { return to_ - from_ < kKept; }

  template <typename Take>
  void Slide(Take&& take) const {
    double power = x_.Energy(from_ - half_, from_ + half_);
    for (int64_t t = from_; t <= to_; ++t) {
      const double in = x_.At(t + half_), out = x_.At(t - half_ - 1);
      power += in * in;
      if (t > from_) power -= out * out;
      take(t, power);
    }
  }

  const Channel<Sample>& x_;
  int64_t from_, to_;
  int half_;
  double top_ = 0;
  double power_[kKept];
};

// The first frame of [from, to] (`from` at least) with the largest |x|, within
// the input. The largest so far is kept, not read again at every frame.
template <typename Sample>
int64_t LargestFrom(const Channel<Sample>& x, int64_t from, int64_t to) {
  int64_t at = from;
  double largest = std::fabs(x.At(from));
  for (int64_t g = from + 1; g <= std::min(to, x.in.frames - 1); ++g) {
    const double v = std::fabs(x.At(g));
    if (v > largest) largest = v, at = g;
  }
  return at;
}

bool Flat(const BlockPeaks& peaks) {
  return std::all_of(peaks.peak, peaks.peak + peaks.count, [](double p) { return p == 0.0; });
}

}  // namespace

template <typename Sample>
FirstArrival FindFirstArrival(const StereoSamples<Sample>& in, int channel, double mean,
                              int64_t from, int64_t to, double before, double sampleRate,
                              double minLevelDb, const BlockPeaks* blockPeaks) {
  FirstArrival weak;  // the first arrival a little too weak, should none be strong enough
  const Channel<Sample> x{in, channel, mean};
  const int window = Frames(kBackgroundMs, sampleRate), gap = Frames(kGapMs, sampleRate);
  const int rise = MaxRiseFrames(sampleRate), half = EnvelopeHalfWidth(sampleRate);
  const double ratio = std::pow(10.0, (minLevelDb - kWeakMarginDb) / 20.0);  // the weakest level
  before = std::max(before, kQuantisationNoise);
  // Every block holds one value throughout: no frame stands out of any background.
  if (blockPeaks != nullptr && Flat(*blockPeaks)) return weak;
  const int64_t begin = std::max<int64_t>(from, 0), end = std::min(to, in.frames);
  int block = 0;
  for (int64_t f = begin; f < end;) {
    int64_t stretchEnd = std::min<int64_t>(end, f + kStretchFrames);
    const Background stretch = BackgroundAt(x, f, 0, window, gap, before);
    const double threshold = kCandidateRatio * stretch.rms;
    if (blockPeaks != nullptr && blockPeaks->count > 0) {
      while (block + 1 < blockPeaks->count && blockPeaks->begin[block + 1] <= f) ++block;
      stretchEnd = std::min(end, blockPeaks->begin[block + 1]);
      // The background may fall a little within a block: a margin keeps its
      // first arrival from being passed over.
      if (blockPeaks->peak[block] < kDrift * threshold - std::fabs(stretch.mean)) {
        f = stretchEnd;
        continue;
      }
    }
    for (; f < stretchEnd; ++f) {
      // Against the stretch's background first: the frame's own (the 2 ms
      // before it) is read only for a frame that stands out against that.
      f = NextAbove(x, f, stretchEnd, stretch.mean, kDrift * threshold);
      if (f >= stretchEnd) break;
      // The frame must stand out against its own background, and its envelope
      // must rise against the stretch's: the background (a sum over 2 ms) costs
      // less than the envelope, so it is looked at first.
      const Background background = BackgroundAt(x, f, 0, window, gap, before);
      if (std::fabs(x.At(f) - background.mean) < kCandidateRatio * background.rms) continue;
      const Envelope<Sample> envelope(x, f, f + rise, half);
      if (envelope.Against(ratio * kDrift * stretch.rms).reached < 0) continue;
      const double weakest = ratio * background.rms;
      const Rise candidate = envelope.Against(weakest);
      if (candidate.reached < 0) continue;
      const bool peaked = std::fabs(x.At(f) - background.mean) >= kWeakPeakRatio * background.rms;
      // The arrival starts where its envelope first stands out, which may be
      // later than a noise peak that started the look: its top and peak follow.
      const int64_t start = std::max(f, candidate.reached - half);
      const double top = start == f
                             ? candidate.top
                             : Envelope<Sample>(x, start, start + rise, half).Against(weakest).top;
      FirstArrival arrival;
      arrival.found = true;
      arrival.crossing = start;
      arrival.background = background.rms;
      arrival.levelDb = 20.0 * std::log10(top / background.rms);
      // Over the frames its envelope read.
      arrival.peakFrame = LargestFrom(x, start, start + rise + half);
      arrival.peak = std::fabs(x.At(arrival.peakFrame));
      if (arrival.levelDb >= minLevelDb) return arrival;
      if (!weak.found && peaked) weak = arrival;
    }
  }
  return weak;
}

template <typename Sample>
double TailLevel(const StereoSamples<Sample>& in, int channel, double mean, int64_t from,
                 int64_t to, double sampleRate) {
  const Channel<Sample> x{in, channel, mean};
  from = std::max<int64_t>(from, 0);
  to = std::min(to, in.frames);
  const int64_t begin = std::max(from, to - Frames(kBackgroundMs, sampleRate));
  if (to <= begin) return kQuantisationNoise;
  return std::max(kQuantisationNoise, std::sqrt(x.Energy(begin, to) / double(to - begin)));
}

template <typename Sample>
bool ReverberantBackground(const StereoSamples<Sample>& in, int channel, double mean, double onset,
                           double background, double sampleRate) {
  const int64_t at = static_cast<int64_t>(std::floor(onset));
  const int64_t begin = at + Frames(kAfterFromMs, sampleRate);
  const int64_t end = std::min(in.frames, at + Frames(kAfterToMs, sampleRate));
  if (end - begin < Frames(kAfterMinMs, sampleRate)) return false;
  const Channel<Sample> x{in, channel, mean};
  const double after = std::sqrt(x.Energy(begin, end) / double(end - begin));
  return after >= kReverberantRatio * background;
}

template <typename Sample>
bool HeardBeforeArrival(const StereoSamples<Sample>& in, int channel, double mean, double earlier,
                        double onset, double before, double sampleRate) {
  if (!(earlier < onset)) return false;
  const Channel<Sample> x{in, channel, mean};
  const int64_t end = std::min<int64_t>(
      in.frames, static_cast<int64_t>(std::floor(onset)) - Frames(kBeforeOnsetMs, sampleRate));
  const int64_t first = static_cast<int64_t>(std::ceil(earlier));
  const int64_t begin = std::max({first, end - Frames(kBeforeLongestMs, sampleRate), int64_t{0}});
  if (end - begin < Frames(kBeforeMinMs, sampleRate)) return false;
  // What preceded the click: the frames before `earlier`, those before the
  // input's start counting with `before`.
  int64_t window = Frames(kBeforeClickMs, sampleRate);
  const int64_t read = std::clamp<int64_t>(first, 0, window);
  if (!std::isfinite(before)) {
    if (read < Frames(kBeforeMinMs, sampleRate)) return false;
    window = read;  // only what the input holds
  }
  const double energy = x.Energy(first - read, first) +
                        (read < window ? double(window - read) * before * before : 0.0);
  const double background = std::max(kQuantisationNoise, std::sqrt(energy / double(window)));
  const double level = std::sqrt(x.Energy(begin, end) / double(end - begin));
  return level >= kHeardRatio * background;
}

Reflection FirstReflection(const Segment& x, int64_t peakFrame, double onset, double background,
                           double limit, int half) {
  const double width = double(2 * half + 1);
  auto power = [&](int64_t t) {
    double sum = 0;
    for (int64_t f = t - half; f <= t + half; ++f) sum += double(x.At(f)) * x.At(f);
    return sum;
  };
  // The direct sound's top: the envelope peaks within two half-widths of the
  // sample peak.
  int64_t t = peakFrame;
  double p = power(t), top = p;
  for (int64_t u = peakFrame + 1; u <= peakFrame + 2 * half; ++u) {
    p += double(x.At(u + half)) * x.At(u + half) - double(x.At(u - half - 1)) * x.At(u - half - 1);
    if (p > top) top = p, t = u;
  }
  const double floor =
      std::max(kReflectionShare * std::sqrt(top / width), kReflectionOverBackground * background);
  const EnvelopeLevel faded(kFadedOverBackground * background, width), above(floor, width);
  const int64_t last = static_cast<int64_t>(std::floor(onset + limit));
  double lowest = top;
  Reflection r{limit, false, limit};
  p = power(t);
  for (int64_t u = t + 1; u <= last; ++u) {
    p += double(x.At(u + half)) * x.At(u + half) - double(x.At(u - half - 1)) * x.At(u - half - 1);
    lowest = std::min(lowest, std::max(p, 0.0));
    if (r.fades == limit && faded.Below(p)) r.fades = std::clamp(double(u) - onset, 0.0, limit);
    const bool diedDown = lowest <= kDiedDown * kDiedDown * top;
    if (diedDown && p > kReflectionRise * kReflectionRise * lowest && above.Above(p)) {
      r.start = std::clamp(double(u) - onset, 0.0, limit);
      break;
    }
  }
  r.diedDown = lowest <= kDiedAway * kDiedAway * top;
  return r;
}

template FirstArrival FindFirstArrival(const StereoSamples<int16_t>&, int, double, int64_t, int64_t,
                                       double, double, double, const BlockPeaks*);
template FirstArrival FindFirstArrival(const StereoSamples<float>&, int, double, int64_t, int64_t,
                                       double, double, double, const BlockPeaks*);
template double TailLevel(const StereoSamples<int16_t>&, int, double, int64_t, int64_t, double);
template double TailLevel(const StereoSamples<float>&, int, double, int64_t, int64_t, double);
template bool ReverberantBackground(const StereoSamples<int16_t>&, int, double, double, double,
                                    double);
template bool ReverberantBackground(const StereoSamples<float>&, int, double, double, double,
                                    double);
template bool HeardBeforeArrival(const StereoSamples<int16_t>&, int, double, double, double, double,
                                 double);
template bool HeardBeforeArrival(const StereoSamples<float>&, int, double, double, double, double,
                                 double);

}  // namespace measure

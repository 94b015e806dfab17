// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/RepeatedBackground.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

constexpr double kReadMs = 1.0;     // what precedes a click: this long ...
constexpr double kBeforeMs = 0.5;   // ... ending this long before its onset, clear of its rise
constexpr double kSameOnset = 1.0;  // frames: the click came where it came in the last buffer

int FramesFor(double ms, double sampleRate) {
  return std::max(1, static_cast<int>(std::lround(ms * sampleRate / 1000.0)));
}

}  // namespace

RepeatedBackground::RepeatedBackground(double sampleRate)
    : length_(FramesFor(kReadMs, sampleRate)), before_(FramesFor(kBeforeMs, sampleRate)) {
  for (Kept& k : kept_) {
    k.before.assign(size_t(length_), 0);
    k.end.assign(size_t(length_ + before_), 0);
  }
  read_.assign(size_t(length_), 0);
}

// Frames [begin, begin + length_) of `channel` to read_, those before the
// buffer's start from the last one's end. False when they are not all there.
bool RepeatedBackground::Read(const int16_t* interleaved, int64_t frames, int channel,
                              int64_t begin) {
  const Kept& kept = kept_[channel];
  const int64_t reach = int64_t(kept.end.size());
  if (begin < -int64_t(kept.ended) || begin + length_ > frames) return false;
  for (int i = 0; i < length_; ++i) {
    const int64_t f = begin + i;
    read_[size_t(i)] = f >= 0 ? interleaved[2 * f + channel] : kept.end[size_t(reach + f)];
  }
  return true;
}

void RepeatedBackground::KeepEnd(const int16_t* interleaved, int64_t frames, int channel) {
  Kept& kept = kept_[channel];
  const int64_t reach = int64_t(kept.end.size());
  const int64_t count = std::min(frames, reach);
  // A buffer shorter than the reach keeps the older frames before its own.
  const int64_t older = std::min<int64_t>(kept.ended, reach - count);
  std::copy(kept.end.end() - older, kept.end.end(), kept.end.end() - count - older);
  const int16_t* from = interleaved + 2 * (frames - count) + channel;
  int16_t* to = kept.end.data() + (reach - count);
  for (int64_t i = 0; i < count; ++i) to[i] = from[2 * i];
  kept.ended = int(count + older);
}

namespace {

// The normalised correlation of two stretches about their own means, summed as
// integers (16-bit samples, at most some thousands of them).
double Correlate(const int16_t* a, const int16_t* b, int n) {
  int64_t sa = 0, sb = 0, aa = 0, bb = 0, ab = 0;
  for (int i = 0; i < n; ++i) {
    const int64_t x = a[i], y = b[i];
    sa += x;
    sb += y;
    aa += x * x;
    bb += y * y;
    ab += x * y;
  }
  const double count = n;
  const double cov = double(ab) - double(sa) * double(sb) / count;
  const double va = double(aa) - double(sa) * double(sa) / count;
  const double vb = double(bb) - double(sb) * double(sb) / count;
  if (!(va > 0) || !(vb > 0)) return NAN;
  return std::clamp(cov / std::sqrt(va * vb), -1.0, 1.0);
}

}  // namespace

double RepeatedBackground::Correlation(const int16_t* interleaved, int64_t frames, int channel,
                                       double onset) {
  Kept& kept = kept_[channel];
  if (interleaved == nullptr || frames <= 0) {
    kept.click = false;
    kept.ended = 0;
    return NAN;
  }
  const bool read =
      std::isfinite(onset) && Read(interleaved, frames, channel,
                                   static_cast<int64_t>(std::floor(onset)) - before_ - length_);
  const double correlation = read && kept.click && std::fabs(onset - kept.onset) <= kSameOnset
                                 ? Correlate(read_.data(), kept.before.data(), length_)
                                 : NAN;
  if (read) std::swap(kept.before, read_);
  kept.click = read;
  kept.onset = onset;
  KeepEnd(interleaved, frames, channel);
  return correlation;
}

void RepeatedBackground::Clear() {
  for (Kept& k : kept_) {
    k.click = false;
    k.ended = 0;
  }
}

}  // namespace measure

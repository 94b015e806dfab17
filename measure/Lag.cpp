// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Lag.h"

#include <algorithm>
#include <cmath>

#include "measure/Pi.h"

namespace measure {

namespace {

constexpr int kHalfWidth = 8;  // taps either side of the sinc reconstruction

struct Peak {
  double position = 0;  // in units of the sample spacing
  double value = 0;     // the interpolated value there
};

struct Kernel {
  double h, d1, d2;  // value, first and second derivative
};

// sinc(u) * (1 - (u/16)^2)^3 and its derivatives, given sin(pi u) and cos(pi u).
Kernel WindowedSinc(double u, double sinPu, double cosPu) {
  double s, s1, s2;
  if (std::fabs(u) < 1e-3) {
    const double p2 = kPi * kPi;
    s = 1.0 - p2 * u * u / 6.0;
    s1 = -p2 * u / 3.0;
    s2 = -p2 / 3.0;
  } else {
    const double g = sinPu, g1 = kPi * cosPu, g2 = -kPi * kPi * sinPu;
    const double inv = 1.0 / u, inv2 = inv * inv;
    s = g * inv / kPi;
    s1 = (g1 * inv - g * inv2) / kPi;
    s2 = (g2 * inv - 2.0 * g1 * inv2 + 2.0 * g * inv2 * inv) / kPi;
  }
  const double x = u / kHalfWidth;
  const double q = 1.0 - x * x;
  if (q <= 0.0) return {0, 0, 0};
  const double v = q * q * q;
  const double v1 = -6.0 * x * q * q / kHalfWidth;
  const double v2 = (-6.0 * q * q + 24.0 * x * x * q) / (kHalfWidth * kHalfWidth);
  return {s * v, s1 * v + s * v1, s2 * v + 2.0 * s1 * v1 + s * v2};
}

// The reconstruction and its derivatives at t.
Kernel Reconstruct(const double* r, int count, double t) {
  const double sinPt = std::sin(kPi * t), cosPt = std::cos(kPi * t);
  const int centre = static_cast<int>(std::floor(t));
  Kernel sum{0, 0, 0};
  for (int j = std::max(0, centre - kHalfWidth + 1); j <= std::min(count - 1, centre + kHalfWidth);
       ++j) {
    const double sign = (j & 1) ? -1.0 : 1.0;  // sin(pi (t - j)) = (-1)^j sin(pi t)
    const Kernel k = WindowedSinc(t - j, sign * sinPt, sign * cosPt);
    sum.h += r[j] * k.h;
    sum.d1 += r[j] * k.d1;
    sum.d2 += r[j] * k.d2;
  }
  return sum;
}

Peak Parabolic(double a, double b, double c) {
  const double den = a - 2.0 * b + c;
  if (!(den < 0.0)) return {0.0, b};
  const double p = std::clamp(0.5 * (a - c) / den, -1.0, 1.0);
  return {p, b - 0.25 * (a - c) * p};
}

Peak Cosine(double a, double b, double c) {
  if (!(b > 0.0)) return Parabolic(a, b, c);
  const double cw = (a + c) / (2.0 * b);
  if (!(cw > -1.0 && cw < 1.0)) return Parabolic(a, b, c);
  const double w = std::acos(cw);
  const double slope = (c - a) / (2.0 * b * std::sqrt(1.0 - cw * cw));  // tan(w p)
  const double p = std::clamp(std::atan(slope) / w, -1.0, 1.0);
  return {p, b * std::sqrt(1.0 + slope * slope)};  // b / cos(w p)
}

// The peak through the three lags around the largest, `top` (0 < top < count - 1):
// a parabola for kParabolic, else a cosine (kSinc's Newton steps start from it).
// It lies within one lag of `top`.
Peak ThreeLagPeak(const double* r, int count, int top, Interpolation interpolation) {
  if (top <= 0 || top >= count - 1) return {double(top), top >= 0 && top < count ? r[top] : 0};
  const Peak three = interpolation == Interpolation::kParabolic
                         ? Parabolic(r[top - 1], r[top], r[top + 1])
                         : Cosine(r[top - 1], r[top], r[top + 1]);
  return {top + three.position, three.value};
}

// kSinc: Newton steps on the windowed-sinc reconstruction from a guess of the
// peak (position in sample units).
Peak RefinePeak(const double* r, int count, int top, Peak guess) {
  // Newton steps on the derivative from the cosine's guess, kept within a sample.
  // The guess is within a few thousandths of a frame, and one step squares that
  // error; a larger step is followed by another.
  double t = guess.position;
  double value = guess.value;
  for (int step = 0; step < 4; ++step) {
    const Kernel k = Reconstruct(r, count, t);
    value = k.h;
    if (!(k.d2 < 0.0)) break;
    const double next = std::clamp(t - k.d1 / k.d2, top - 1.0, top + 1.0);
    const bool done = std::fabs(next - t) < 0.01;
    t = next;
    if (done) break;
  }
  return {t, value};
}

}  // namespace

void ResampleTaps(double fraction, double* taps) {
  const double sinPf = std::sin(kPi * fraction), cosPf = std::cos(kPi * fraction);
  double sum = 0;
  for (int j = 0; j < kResampleTaps; ++j) {
    const int offset = j - (kResampleTaps / 2 - 1);  // -15 .. 16
    const double sign = (offset & 1) ? -1.0 : 1.0;
    taps[j] = WindowedSinc(fraction - offset, sign * sinPf, sign * cosPf).h;
    sum += taps[j];
  }
  for (int j = 0; j < kResampleTaps; ++j) taps[j] /= sum;
}

LagEstimator::LagEstimator(const GateWindow& window, Interpolation interpolation)
    : window_(window),
      interpolation_(interpolation),
      padded_(size_t(Span(window) + 2 * kPad), 0.0f),
      r_(2 * kLags + 1) {}

void LagEstimator::SetWindow(const GateWindow& window) {
  if (Span(window) + 2 * kPad <= int(padded_.size())) window_ = window;
}

double Energy(const float* x, int count) {
  double energy = 0;
  for (int i = 0; i < count; ++i) energy += double(x[i]) * x[i];
  return energy;
}

LagResult LagEstimator::Estimate(const float* a, int64_t aFirst, int aCount, double aStart,
                                 const Segment& b, double prior, double aEnergy) {
  LagResult result;
  if (aCount <= 0 || !std::isfinite(prior) || !std::isfinite(aStart)) return result;
  const double energyA = std::isnan(aEnergy) ? Energy(a, aCount) : aEnergy;
  if (!(energyA > 0.0)) return result;

  constexpr int kRounds = 4;
  const int lags = 2 * kLags + 1;
  float* bw = padded_.data() + kPad;
  for (int round = 0; round < kRounds; ++round) {
    const double bStart = aStart + prior;
    int64_t bFirst = 0;
    std::fill(padded_.begin(), padded_.end(), 0.0f);
    const int bCount = ApplyWindow(window_, bStart, b, bw, &bFirst);
    const int64_t centre = std::llround(prior);
    // r[j] = sum over i of a[i] * bw(aFirst + i + centre - kLags + j), summed by
    // rows so that the inner loop runs over the lags; in a local array, which
    // the compiler keeps in registers (it cannot alias the samples).
    float sums[2 * kLags + 1] = {};
    const int64_t shift = aFirst + centre - kLags - bFirst;
    for (int i = 0; i < aCount; ++i) {
      const int64_t at = shift + i;
      if (at < -kPad || at + lags > bCount + kPad) continue;
      const float ai = a[i];
      const float* row = bw + at;
      for (int j = 0; j < lags; ++j) sums[j] += ai * row[j];
    }
    int top = 0;
    for (int j = 0; j < lags; ++j) {
      r_[j] = sums[j];
      if (r_[j] > r_[top]) top = j;
    }
    if (top == 0 || top == lags - 1) {
      // The peak lies beyond the lags searched: look again around it.
      prior = double(centre - kLags + top);
      continue;
    }
    // The window follows the lag found through three lags; the final peak is
    // placed once the window stands within kSettle of it (or in the last round).
    const Peak guess = ThreeLagPeak(r_.data(), lags, top, interpolation_);
    const double guessLag = double(centre - kLags) + guess.position;
    const bool settled = std::fabs(guessLag - prior) < kSettle || round == kRounds - 1;
    if (!settled) {
      prior = guessLag;
      continue;
    }
    const Peak peak =
        interpolation_ == Interpolation::kSinc ? RefinePeak(r_.data(), lags, top, guess) : guess;
    const double lag = double(centre - kLags) + peak.position;
    double energyB = 0;
    for (int i = 0; i < bCount; ++i) energyB += double(bw[i]) * bw[i];
    result.valid = energyB > 0.0 && peak.value > 0.0;
    result.lag = lag;
    result.correlation =
        result.valid ? std::min(1.0, peak.value / std::sqrt(energyA * energyB)) : 0;
    result.gain = result.valid ? peak.value / energyA : 0;
    break;
  }
  return result;
}

}  // namespace measure

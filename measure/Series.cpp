// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Series.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace measure {

namespace {

// Fits time against distance with a straight line and turns its slope into a speed and its
// intercept into an offset. FitSeries checks the points, fits them all with FitLine and, for a
// rising line, hands them to FarPoint, which refits once per point with that point left out. Line
// keeps the sums beside the slope because both callers derive their errors from them; slope and
// intercept hold only when ok is set.
struct Line {
  bool ok = false;
  double slope = 0, intercept = 0, meanD = 0, sxx = 0, ssr = 0, syy = 0;
  int n = 0;
};

// Least squares over the points, leaving out index `skip` (-1: none).
Line FitLine(const std::vector<SeriesPoint>& p, int skip) {
  Line l;
  double sd = 0, st = 0, low = INFINITY, high = -INFINITY;
  for (size_t i = 0; i < p.size(); ++i) {
    if (int(i) == skip) continue;
    low = std::min(low, p[i].distanceM);
    high = std::max(high, p[i].distanceM);
    sd += p[i].distanceM;
    st += p[i].timeMs;
    ++l.n;
  }
  // Rounding in the mean can leave equal distances a tiny sxx above zero (three times 0.1 does),
  // so the range itself is tested, relative to its size.
  if (l.n < 2 || !(high - low > 1e-12 * std::max(1.0, std::fabs(high)))) return l;
  l.meanD = sd / l.n;
  const double meanT = st / l.n;
  double sxy = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (int(i) == skip) continue;
    const double dd = p[i].distanceM - l.meanD, dt = p[i].timeMs - meanT;
    l.sxx += dd * dd;
    sxy += dd * dt;
    l.syy += dt * dt;
  }
  if (!(l.sxx > 0)) return l;
  l.slope = sxy / l.sxx;
  l.intercept = meanT - l.slope * l.meanD;
  for (size_t i = 0; i < p.size(); ++i) {
    if (int(i) == skip) continue;
    const double r = p[i].timeMs - (l.intercept + l.slope * p[i].distanceM);
    l.ssr += r * r;
  }
  l.ok = true;
  return l;
}

// The point lying furthest off the line through the others, measured against the
// scatter of those others, if it is beyond the limit.
int FarPoint(const std::vector<SeriesPoint>& p) {
  // Leaving one of four out keeps three, the fewest with a degree of freedom left for the scatter
  // (n - 2 = 1).
  if (p.size() < 4) return -1;
  int worst = -1;
  double worstScore = kFarOffLimit;
  for (size_t i = 0; i < p.size(); ++i) {
    const Line l = FitLine(p, int(i));
    if (!l.ok) continue;
    const double off = p[i].timeMs - (l.intercept + l.slope * p[i].distanceM);
    const double dd = p[i].distanceM - l.meanD;
    const double s2 = l.ssr / (l.n - 2);
    // The variance of a new reading at this distance: its own scatter, the mean's error, and the
    // slope's error, which grows away from meanD.
    const double spread = std::sqrt(s2 * (1.0 + 1.0 / l.n + dd * dd / l.sxx));
    if (std::fabs(off) <= kFarOffFloorMs) continue;
    // Others exactly on a line give no spread; any offset past the floor then scores infinite, and
    // the first such point wins.
    const double score = spread > 0 ? std::fabs(off) / spread : INFINITY;
    if (score > worstScore) {
      worstScore = score;
      worst = int(i);
    }
  }
  return worst;
}

}  // namespace

SeriesFit FitSeries(const std::vector<SeriesPoint>& points) {
  SeriesFit fit;
  fit.n = static_cast<int>(points.size());
  if (points.size() < 2) return fit;
  for (const SeriesPoint& p : points) {
    if (!std::isfinite(p.distanceM) || !std::isfinite(p.timeMs) || std::fabs(p.distanceM) > 1e6 ||
        std::fabs(p.timeMs) > 1e9) {
      fit.status = FitStatus::kBadPoint;
      return fit;
    }
    if (p.kind != points[0].kind) {
      fit.status = FitStatus::kMixedKinds;
      return fit;
    }
  }
  const Line l = FitLine(points, -1);
  if (!l.ok) {
    fit.status = FitStatus::kNoSpread;
    return fit;
  }
  fit.residualsMs.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    fit.residualsMs[i] = points[i].timeMs - (l.intercept + l.slope * points[i].distanceM);
  fit.offsetMs = l.intercept;
  // Equal times leave nothing to explain, and the flat line fits them: 1.
  fit.rSquared = l.syy > 0 ? std::max(0.0, 1.0 - l.ssr / l.syy) : 1.0;
  // Residuals, offset and rSquared stay filled in here, though valid remains false.
  if (!(l.slope > 0)) {
    fit.status = FitStatus::kNotPositive;
    return fit;
  }
  fit.status = FitStatus::kOk;
  fit.valid = true;
  fit.speed = 1000.0 / l.slope;  // slope in ms per metre
  if (l.n >= 3) {
    fit.uncertaintyValid = true;
    const double s = std::sqrt(l.ssr / (l.n - 2));
    const double slopeU = s / std::sqrt(l.sxx);
    // The derivative of 1000 / slope carries the error over: slope 2.5 with error 0.01 gives 400
    // m/s with 1.6 m/s.
    fit.speedUncertainty = 1000.0 * slopeU / (l.slope * l.slope);
    fit.offsetUncertaintyMs = s * std::sqrt(1.0 / l.n + l.meanD * l.meanD / l.sxx);
  }
  fit.farPoint = FarPoint(points);
  return fit;
}

const char* Describe(FitStatus status) {
  switch (status) {
    case FitStatus::kOk:
      return "ok";
    case FitStatus::kTooFewPoints:
      return "fewer than two points";
    case FitStatus::kBadPoint:
      return "a point's distance or time is not a usable number";
    case FitStatus::kMixedKinds:
      return "the points are of different kinds";
    case FitStatus::kNoSpread:
      return "every point is at the same distance";
    case FitStatus::kNotPositive:
      return "the time does not grow with the distance";
  }
  // Reached when the value matches no enumerator, such as a cast integer.
  return "unknown status";
}

}  // namespace measure

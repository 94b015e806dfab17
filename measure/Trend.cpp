// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Trend.h"

#include <algorithm>
#include <cmath>

namespace measure {

void ClockTrend::Add(double time, double arrival, double period) {
  if (!std::isfinite(time) || !std::isfinite(arrival)) return;
  if (n_ == 0) {
    t0_ = time;
    y0_ = arrival;
    last_ = arrival;
  } else if (std::isfinite(period) && period > 0) {
    while (arrival - last_ > period / 2) arrival -= period;
    while (arrival - last_ < -period / 2) arrival += period;
  }
  last_ = arrival;
  const double t = time - t0_, y = arrival - y0_;
  ++n_;
  st_ += t;
  sy_ += y;
  stt_ += t * t;
  sty_ += t * y;
  syy_ += y * y;
}

bool ClockTrend::Valid() const {
  return n_ >= 3 && stt_ - st_ * st_ / double(n_) > 0;
}

double ClockTrend::Ppm() const {
  if (!Valid()) return 0.0;
  const double n = double(n_);
  const double sxx = stt_ - st_ * st_ / n, sxy = sty_ - st_ * sy_ / n;
  return -sxy / sxx * 1e6;
}

double ClockTrend::PpmUncertainty() const {
  if (!Valid()) return 0.0;
  const double n = double(n_);
  const double sxx = stt_ - st_ * st_ / n, sxy = sty_ - st_ * sy_ / n, syy = syy_ - sy_ * sy_ / n;
  const double residual = std::max(0.0, syy - sxy * sxy / sxx);
  return std::sqrt(residual / (n - 2) / sxx) * 1e6;
}

}  // namespace measure

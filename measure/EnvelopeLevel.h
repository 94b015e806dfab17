// SPDX-License-Identifier: GPL-3.0-or-later
// An envelope, the RMS sqrt(max(p, 0) / width) of a sum of squares p over `width`
// frames (or with width 1 the root of the sum), held against a level as it would
// be computed, but mostly without the division and the root, which take the
// most time of a pass over frames.
#pragma once

#include <algorithm>
#include <cmath>

namespace measure {

// Where p lies more than a billionth off level^2 * width, rounding (2^-53 of the
// value in each step) cannot carry the envelope across the level, and p alone
// decides; near it, and for levels not above 0 or too small or too large for
// such a bound (level^2 * width outside 1e-290 to 1e290), the envelope does.
class EnvelopeLevel {
 public:
  EnvelopeLevel(double level, double width) : level_(level), width_(width) {
    const double power = level * level * width;
    if (level > 0 && power > 1e-290 && power < 1e290)
      low_ = power * (1 - 1e-9), high_ = power * (1 + 1e-9);
  }

  // sqrt(max(p, 0) / width) < level
  bool Below(double p) const { return p < low_ || (p <= high_ && Envelope(p) < level_); }
  // sqrt(max(p, 0) / width) > level
  bool Above(double p) const { return p > high_ || (p >= low_ && Envelope(p) > level_); }

 private:
  double Envelope(double p) const { return std::sqrt(std::max(p, 0.0) / width_); }

  double level_, width_;
  double low_ = -INFINITY, high_ = INFINITY;  // p below low_ is below, above high_ above
};

}  // namespace measure

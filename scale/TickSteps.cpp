// SPDX-License-Identifier: GPL-3.0-or-later
// Tick steps of 1, 2 or 5 times a power of ten, and the ticks of a range.
#include <cmath>
#include <cstdint>

#include "scale/ScaleMath.h"
#include "scale/skala.h"

namespace {

// The first multiple of `step` at or beyond `start` in the direction of the step.
// Trunc(start / step) x step, then one step further if that fell short.
long double FirstMultiple(double start, double step) {
  const long double candidate =
      std::trunc(static_cast<long double>(start) / step) * static_cast<long double>(step);
  if ((step > 0 && candidate < start) || (step < 0 && candidate > start)) {
    return candidate + step;
  }
  return candidate;
}

// Ticks from `first` to `end` inclusive, letting a tick a rounding error past
// the end count as inside. Returns false when the count does not fit int32_t.
bool CountTicks(double first, double step, double end, int32_t& count) {
  const long double ticks = std::trunc((static_cast<long double>(end) - first) / step + 1.000001L);
  if (!std::isfinite(ticks) || !scale_math::FitsInt32(ticks)) return false;
  count = static_cast<int32_t>(ticks);
  return true;
}

}  // namespace

TickSteps ChooseTickSteps(double RangeStart, double RangeEnd, double TargetIntervals) {
  const TickSteps none;
  if (!std::isfinite(RangeStart) || !std::isfinite(RangeEnd) || RangeStart == RangeEnd ||
      !std::isfinite(TargetIntervals) || !(TargetIntervals > 0)) {
    return none;
  }

  // Two finite doubles and a positive finite target stay finite and non-zero in
  // long double: the span is below 2^1025 and the quotient within 10^±650.
  const long double span = std::fabs(static_cast<long double>(RangeEnd) - RangeStart);
  const int direction = RangeStart > RangeEnd ? -1 : 1;
  const long double rough = span / TargetIntervals;

  const double lg = static_cast<double>(scale_math::Log10L(rough));
  const int64_t k = lg > -315.0 ? static_cast<int64_t>(std::trunc(lg + 315.0L)) - 315
                                : static_cast<int64_t>(std::floor(lg));
  const double mantissa = static_cast<double>(
      std::pow(10.0L, static_cast<long double>(lg) - static_cast<long double>(k)));

  // Major = majorDigit x 10^power; minor = minorDigit x 10^minorPower, with the
  // minor steps 0.2, 0.5 and 1 of the major decade written as whole digits so
  // that each step is one digit times an exact power of ten.
  long double majorDigit = 1.0L;
  long double minorDigit = 2.0L;
  int64_t power = k;
  int64_t minorPower = k - 1;
  if (mantissa > 1.5) {
    majorDigit = 2.0L;
    minorDigit = 5.0L;
  }
  if (mantissa > 3.0) {
    majorDigit = 5.0L;
    minorDigit = 1.0L;
    minorPower = k;
  }
  if (mantissa > 7.5) {
    majorDigit = 1.0L;
    minorDigit = 2.0L;
    power = k + 1;
    minorPower = k;
  }

  TickSteps steps;
  steps.MajorValueStep = static_cast<double>(majorDigit * scale_math::Pow10L(power) * direction);
  steps.MinorValueStep =
      static_cast<double>(minorDigit * scale_math::Pow10L(minorPower) * direction);
  // A step beyond the range of a double (a huge or minute span for the target)
  // cannot place a tick.
  if (!std::isfinite(steps.MajorValueStep) || !std::isfinite(steps.MinorValueStep) ||
      steps.MajorValueStep == 0 || steps.MinorValueStep == 0) {
    return none;
  }

  steps.FirstMajorValue = static_cast<double>(FirstMultiple(RangeStart, steps.MajorValueStep));
  steps.FirstMinorValue = static_cast<double>(FirstMultiple(RangeStart, steps.MinorValueStep));
  if (!std::isfinite(steps.FirstMajorValue) || !std::isfinite(steps.FirstMinorValue) ||
      !CountTicks(steps.FirstMajorValue, steps.MajorValueStep, RangeEnd, steps.MajorCount) ||
      !CountTicks(steps.FirstMinorValue, steps.MinorValueStep, RangeEnd, steps.MinorCount)) {
    return none;
  }
  return steps;
}

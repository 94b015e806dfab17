// SPDX-License-Identifier: GPL-3.0-or-later
// Scale layout: the labelled range, its exponent and prefix, the tick steps and
// positions, and the drawing of a whole scale.
#include "scale/skala.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "scale/ScaleMath.h"

namespace {

constexpr char kPlaceholder[] = "<vf>";
constexpr char kPowerText[] = " x10^";
constexpr long double kNarrowRange = 1e-8L;

// ValueMin and ValueMax times the label factor; a factor of exactly 0 means none.
void LabelledRange(const Tscale& scale, double& rangeMin, double& rangeMax) {
  if (scale.LabelFactor != 0) {
    rangeMin = static_cast<double>(static_cast<long double>(scale.ValueMin) * scale.LabelFactor);
    rangeMax = static_cast<double>(static_cast<long double>(scale.ValueMax) * scale.LabelFactor);
  } else {
    rangeMin = scale.ValueMin;
    rangeMax = scale.ValueMax;
  }
}

const char* PrefixOf(int32_t exponent) {
  switch (exponent) {
    case -12:
      return "p";
    case -9:
      return "n";
    case -6:
      return "\xC2\xB5";  // micro sign
    case -3:
      return "m";
    case 0:
      return "";
    case 3:
      return "k";
    case 6:
      return "M";
    case 9:
      return "G";
    case 12:
      return "T";
    default:
      return nullptr;
  }
}

// Position of the first "<vf>" in any letter case, or npos.
size_t FindPlaceholder(const std::string& text) {
  const size_t n = sizeof kPlaceholder - 1;
  for (size_t i = 0; i + n <= text.size(); ++i) {
    bool match = true;
    for (size_t j = 0; j < n && match; ++j) {
      const unsigned char c = static_cast<unsigned char>(text[i + j]);
      match = (c < 0x80 ? std::tolower(c) : c) == static_cast<unsigned char>(kPlaceholder[j]);
    }
    if (match) return i;
  }
  return std::string::npos;
}

// Pixel position of a display value, or false when it lies beyond int32_t.
bool PixelOf(long double value, double displayMin, double pixelScale, int32_t& position) {
  const long double pixels = std::nearbyint((value - displayMin) * pixelScale);
  if (!std::isfinite(pixels) || !scale_math::FitsInt32(pixels)) return false;
  position = static_cast<int32_t>(pixels);
  return true;
}

// Trunc(log10(x) + 999) for a finite positive x.
int64_t ShiftedDecade(long double x) {
  return static_cast<int64_t>(std::trunc(scale_math::Log10L(x) + 999.0L));
}

}  // namespace

namespace {

// About sqrt(axis length / pen width) / 2 major intervals: more on a longer axis,
// fewer with a wider pen.
double TargetIntervalsFor(const AxisLayout& layout) {
  return static_cast<double>(
      std::sqrt(static_cast<long double>(layout.AxisLength) / layout.PenWidth) / 2);
}

// Equal or nearly equal ends leave nothing to draw. The sums of two doubles are
// finite in long double.
bool IsNarrow(double rangeMin, double rangeMax) {
  if (rangeMax == rangeMin) return true;
  const long double spread = std::fabs(static_cast<long double>(rangeMax) - rangeMin) /
                             (std::fabs(static_cast<long double>(rangeMin)) + std::fabs(rangeMax));
  return spread <= kNarrowRange;
}

// The engineering exponent (the decade of the larger end, lowered to a multiple
// of 3) and the range divided by its power of ten. False when the divided ends
// are not finite or fall together.
bool SetDisplayRange(ScalePlan& plan) {
  const double largest = std::max(std::fabs(plan.RangeMax), std::fabs(plan.RangeMin));
  const int64_t e0 = scale_math::DecadeOf(scale_math::Log10L(largest));  // -324 .. 308
  const int64_t exponent = e0 - ((e0 + 999) % 3);
  plan.DisplayExponent = static_cast<int32_t>(exponent);
  plan.DisplayMax = static_cast<double>(scale_math::DivPow10L(plan.RangeMax, exponent));
  plan.DisplayMin = static_cast<double>(scale_math::DivPow10L(plan.RangeMin, exponent));
  return std::isfinite(plan.DisplayMin) && std::isfinite(plan.DisplayMax) &&
         plan.DisplayMin != plan.DisplayMax;
}

// The unit prefix of the exponent, or the power-of-ten suffix where it has none,
// and the title with them in place of "<vf>" (or the suffix appended).
void SetUnitTexts(ScalePlan& plan, const std::string& title) {
  const char* prefix = PrefixOf(plan.DisplayExponent);
  if (prefix != nullptr) {
    plan.UnitPrefix = prefix;
  } else {
    plan.ExponentSuffix = kPowerText + std::to_string(plan.DisplayExponent);
  }
  plan.TitleText = title;
  const size_t at = FindPlaceholder(plan.TitleText);
  if (at != std::string::npos) {
    plan.TitleText = plan.TitleText.substr(0, at) + plan.UnitPrefix +
                     plan.TitleText.substr(at + sizeof kPlaceholder - 1) + plan.ExponentSuffix;
  } else if (plan.DisplayExponent != 0) {
    plan.TitleText += kPowerText + std::to_string(plan.DisplayExponent);
  }
}

bool StepsDrawable(const TickSteps& steps) {
  return steps.MajorValueStep != 0 && steps.MinorValueStep != 0 &&
         steps.MajorCount <= kMaxScaleTicks && steps.MinorCount <= kMaxScaleTicks;
}

// Significant digits of the labels: from the decade of the larger display end
// down to that of the major step, at least 3.
int32_t LabelDigits(const ScalePlan& plan) {
  const double displayLargest = std::max(std::fabs(plan.DisplayMax), std::fabs(plan.DisplayMin));
  const int64_t digits =
      ShiftedDecade(displayLargest) - ShiftedDecade(std::fabs(plan.Steps.MajorValueStep)) + 1;
  return static_cast<int32_t>(std::clamp<int64_t>(digits, 3, 1000));
}

// Pixel positions and labels of the major ticks; false when one lies beyond int32_t.
bool PlaceMajorTicks(ScalePlan& plan, char separator) {
  const TickSteps& steps = plan.Steps;
  for (int32_t i = 0; i < steps.MajorCount; ++i) {
    const double v = static_cast<double>(steps.FirstMajorValue +
                                         static_cast<long double>(i) * steps.MajorValueStep);
    int32_t position = 0;
    if (!PixelOf(v, plan.DisplayMin, plan.PixelScale, position)) return false;
    const double labelValue =
        static_cast<double>(std::nearbyint(static_cast<long double>(v) / steps.MajorValueStep) *
                            static_cast<long double>(steps.MajorValueStep));
    plan.MajorPositions.push_back(position);
    plan.MajorLabels.push_back(
        FormatTickLabel(plan.DigitCount, separator, labelValue, kTickLabelMarker));
  }
  return true;
}

// Pixel positions of the minor ticks; false when one lies beyond int32_t.
bool PlaceMinorTicks(ScalePlan& plan) {
  const TickSteps& steps = plan.Steps;
  for (int32_t i = 0; i < steps.MinorCount; ++i) {
    const double v = static_cast<double>(steps.FirstMinorValue +
                                         static_cast<long double>(i) * steps.MinorValueStep);
    int32_t position = 0;
    if (!PixelOf(v, plan.DisplayMin, plan.PixelScale, position)) return false;
    plan.MinorPositions.push_back(position);
  }
  return true;
}

// The first tick, the step between ticks (both in pixels) and the last tick's
// index, for the owner's grid.
void SetTickOutputs(ScalePlan& plan) {
  const TickSteps& steps = plan.Steps;
  plan.MajorStart = static_cast<double>(
      (static_cast<long double>(steps.FirstMajorValue) - plan.DisplayMin) * plan.PixelScale);
  plan.MajorStep =
      static_cast<double>(static_cast<long double>(steps.MajorValueStep) * plan.PixelScale);
  plan.MajorLast = steps.MajorCount - 1;
  plan.MinorStart = static_cast<double>(
      (static_cast<long double>(steps.FirstMinorValue) - plan.DisplayMin) * plan.PixelScale);
  plan.MinorStep =
      static_cast<double>(static_cast<long double>(steps.MinorValueStep) * plan.PixelScale);
  plan.MinorLast = steps.MinorCount - 1;
}

}  // namespace

ScalePlan PlanScale(const Tscale& scale, const AxisLayout& layout) {
  ScalePlan plan;
  LabelledRange(scale, plan.RangeMin, plan.RangeMax);
  if (!std::isfinite(plan.RangeMin) || !std::isfinite(plan.RangeMax)) return plan;
  if (layout.PenWidth < 1 || layout.AxisLength < 1) return plan;
  plan.TargetIntervals = TargetIntervalsFor(layout);
  if (IsNarrow(plan.RangeMin, plan.RangeMax)) return plan;
  if (!SetDisplayRange(plan)) return plan;
  SetUnitTexts(plan, scale.Title);

  plan.Steps = ChooseTickSteps(plan.DisplayMin, plan.DisplayMax, plan.TargetIntervals);
  if (!StepsDrawable(plan.Steps)) return plan;
  plan.PixelScale =
      static_cast<double>(static_cast<long double>(layout.AxisLength) /
                          (static_cast<long double>(plan.DisplayMax) - plan.DisplayMin));
  plan.DigitCount = LabelDigits(plan);
  if (!PlaceMajorTicks(plan, scale.DecimalSeparator) || !PlaceMinorTicks(plan)) return plan;

  SetTickOutputs(plan);
  plan.Complete = true;
  return plan;
}

void Tscale::Draw() {
  // The labelled range is worked out on every call, for an invisible scale too.
  LabelledRange(*this, DisplayMin, DisplayMax);
  if (!Visible || Canvas == nullptr) return;

  const AxisLayout layout = MakeAxisLayout(*this);
  const ScalePlan plan = PlanScale(*this, layout);
  if (!plan.Complete) return;  // nothing drawn, the last outputs stay

  DisplayMin = plan.DisplayMin;
  DisplayMax = plan.DisplayMax;
  DisplayExponent = plan.DisplayExponent;
  UnitPrefix = plan.UnitPrefix;
  ExponentSuffix = plan.ExponentSuffix;

  DrawTitle(*this, layout, plan.TitleText);

  const int32_t majorLength = scale_math::ClampToInt32(8 * static_cast<int64_t>(layout.PenWidth));
  const int32_t minorLength = scale_math::ClampToInt32(4 * static_cast<int64_t>(layout.PenWidth));
  for (size_t i = 0; i < plan.MajorPositions.size(); ++i) {
    DrawTickMark(*this, layout, plan.MajorPositions[i], majorLength);
    DrawTickLabel(*this, layout, plan.MajorPositions[i], plan.MajorLabels[i]);
  }
  // Every major tick is also a minor one; the shorter mark leaves the major visible.
  for (int32_t position : plan.MinorPositions) {
    DrawTickMark(*this, layout, position, minorLength);
  }

  MajorStart = plan.MajorStart;
  MajorStep = plan.MajorStep;
  MajorLast = plan.MajorLast;
  MinorStart = plan.MinorStart;
  MinorStep = plan.MinorStep;
  MinorLast = plan.MinorLast;
}

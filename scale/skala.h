// SPDX-License-Identifier: GPL-3.0-or-later
// An axis scale drawn beside a plot: value range, rectangle, side and title in;
// tick marks, labels, title drawn, and tick positions in pixels out for the
// owner's grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/Graphics.h"

class TCanvas;

// The tick labels' decimal separator unless the owner sets another: the
// measurement window's design writes a comma. And their power-of-ten marker.
constexpr char kTickLabelSeparator = ',';
inline constexpr char kTickLabelMarker[] =
    "\xC2\xB7"
    "10^";  // middle dot, then 10^

class Tscale {
 public:
  Tscale() = default;

  // Inputs, set by the owner.
  double ValueMin = 0.0;     // value at the left or bottom end of the axis
  double ValueMax = 0.0;     // value at the right or top end; may be below ValueMin
  double LabelFactor = 0.0;  // both ends are multiplied by it; 0 means no factor
  std::string Title;         // may hold "<vf>" for the unit prefix and "^" for a superscript
  int32_t TitleGap = 0;      // pixels between the plot-side edge and the title, beyond 2 pen widths
  TCanvas* Canvas = nullptr;  // not owned
  TRect Area;                 // the scale's rectangle in canvas pixels
  uint8_t Orientation = 0;    // 0 above, 1 below, 2 right of, 3 left of the plot
  bool Visible = false;
  TColor TitleColor = clBlack;
  char DecimalSeparator = kTickLabelSeparator;  // of the tick labels

  // Outputs of Draw: tick positions in pixels from the start of the axis.
  double MajorStart = 0.0;
  double MajorStep = 0.0;
  int32_t MajorLast = 0;
  double MinorStart = 0.0;
  double MinorStep = 0.0;
  int32_t MinorLast = 0;

  // Working fields of Draw.
  std::string UnitPrefix;
  std::string ExponentSuffix;
  int32_t DisplayExponent = 0;
  double DisplayMin = 0.0;
  double DisplayMax = 0.0;

  // Lays the scale out, draws it on Canvas and publishes the tick positions.
  void Draw();
};

// The label text of one tick value, rounded to Digits significant digits.
std::string FormatTickLabel(int Digits, char Separator, long double Value,
                            const std::string& Marker);

struct TickSteps {
  double FirstMajorValue = 0.0;
  double MajorValueStep = 0.0;
  int32_t MajorCount = 0;
  double FirstMinorValue = 0.0;
  double MinorValueStep = 0.0;
  int32_t MinorCount = 0;
};

// Steps of 1, 2 or 5 times a power of ten for about TargetIntervals major intervals.
TickSteps ChooseTickSteps(double RangeStart, double RangeEnd, double TargetIntervals);

struct AxisLayout {
  int32_t AxisLength = 0;
  int32_t Depth = 0;
  int32_t PenWidth = 0;
};

AxisLayout MakeAxisLayout(const Tscale& scale);
void DrawTickMark(const Tscale& scale, const AxisLayout& layout, int32_t Position, int32_t Length);
void DrawTickLabel(const Tscale& scale, const AxisLayout& layout, int32_t Position,
                   const std::string& Text);
void DrawTitle(const Tscale& scale, const AxisLayout& layout, const std::string& TitleText);

// Everything Draw works out from a scale's inputs and a layout, without drawing.
// Complete is false when Draw would stop after the display range: equal or
// nearly equal ends, a non-finite range or factor, a pen narrower than 1 pixel,
// an axis shorter than 1 pixel, or more ticks than kMaxScaleTicks.
struct ScalePlan {
  bool Complete = false;
  double RangeMin = 0.0;  // ValueMin times LabelFactor (or ValueMin), before the exponent
  double RangeMax = 0.0;
  double TargetIntervals = 0.0;
  double DisplayMin = 0.0;  // RangeMin / 10^DisplayExponent
  double DisplayMax = 0.0;
  int32_t DisplayExponent = 0;
  std::string UnitPrefix;
  std::string ExponentSuffix;
  std::string TitleText;
  TickSteps Steps;
  double PixelScale = 0.0;
  int32_t DigitCount = 0;
  std::vector<int32_t> MajorPositions;  // one per major tick, in pixels along the axis
  std::vector<std::string> MajorLabels;
  std::vector<int32_t> MinorPositions;
  double MajorStart = 0.0;
  double MajorStep = 0.0;
  int32_t MajorLast = 0;
  double MinorStart = 0.0;
  double MinorStep = 0.0;
  int32_t MinorLast = 0;
};

// More ticks of one kind than this are refused as too many to draw. A valid
// scale never comes near it: an axis of 2^31 pixels has about 174000 minor ticks.
constexpr int32_t kMaxScaleTicks = 1000000;

ScalePlan PlanScale(const Tscale& scale, const AxisLayout& layout);

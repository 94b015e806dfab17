// SPDX-License-Identifier: GPL-3.0-or-later
// A chart with our own axes: a plot area with a grid, a frame, the value scale
// left of it and the other scale below it (both `Tscale`), and the few shapes
// the analysis window's plots are made of, clipped to the plot area. The look
// follows the measurement window's plot: a light grey background, a lighter
// grid and a black frame; its numbers have the window's decimal separator.
//
// GUI thread (the canvas renders text).
#pragma once

#include <cstdint>
#include <string>

#include "platform/drawing/Canvas.h"
#include "platform/drawing/Graphics.h"
#include "scale/skala.h"

namespace analysis {

// The measurement window's colours: its left trace, right trace, background and grid.
constexpr TColor kLeftColour = RGB(0, 0, 247);
constexpr TColor kRightColour = RGB(247, 0, 0);
constexpr TColor kPlotBackground = RGB(247, 247, 247);
constexpr TColor kGridColour = RGB(231, 231, 231);
// The series' points and the point far off its line.
constexpr TColor kPointColour = RGB(0, 0, 140);
constexpr TColor kFarColour = RGB(230, 0, 0);
// The level meters: below and above the headroom, the clipping mark lit and off.
constexpr TColor kLowColour = RGB(0, 170, 0);
constexpr TColor kHighColour = RGB(230, 160, 0);
constexpr TColor kClipColour = kFarColour;
constexpr TColor kOffColour = RGB(215, 215, 215);

// The decimal separator of the window's other numbers (QLocale's default, as
// ShowNumber writes them), for the tick labels of its scales; '.' where the
// locale's is not one ASCII character.
char ScaleDecimalSeparator();

class Chart {
 public:
  // The chart fills a `width` x `height` corner of `canvas`, which must outlive it.
  Chart(TCanvas& canvas, int width, int height);

  // The range shown along each axis (swapped ends are put in order; equal ends
  // are widened) and the axis titles (UTF-8).
  void SetX(double min, double max, const std::string& title);
  void SetY(double min, double max, const std::string& title);

  // Background, grid, frame and both scales.
  void DrawAxes();

  // Pixel of a value (within the canvas's int range).
  int X(double value) const;
  int Y(double value) const;
  // The plot area: [Left, Right] x [Top, Bottom], edges included.
  const TRect& Area() const { return area_; }

  // A line between two points in values, clipped to the plot area.
  void Line(double x0, double y0, double x1, double y1, TColor colour, int width = 1);
  // A line through `count` points in values, point(i) giving point i as a pair;
  // every point is held inside the plot area (for traces on a fitting scale).
  template <typename Points>
  void Polyline(int64_t count, const Points& point, TColor colour) {
    if (count < 2) return;
    canvas_.Pen.Color = colour;
    canvas_.Pen.Width = 1;
    const auto [x0, y0] = point(0);
    canvas_.MoveTo(InsideX(x0), InsideY(y0));
    int x = 0, y = 0;
    for (int64_t i = 1; i < count; ++i) {
      const auto [xi, yi] = point(i);
      x = InsideX(xi);
      y = InsideY(yi);
      canvas_.LineTo(x, y);
    }
    canvas_.LineTo(x + 1, y);  // LineTo leaves out its end point
  }

  // An upright line at `x` over the whole height, dashed when `dashed`.
  void Upright(double x, TColor colour, bool dashed);
  // A filled square of 2 * half + 1 pixels centred on a point, when inside.
  void Square(double x, double y, int half, TColor fill, TColor outline);
  // Text with its top-left corner at a pixel, on a clear background.
  void Label(int x, int y, const std::string& text, TColor colour);

 private:
  double PixelX(double value) const;
  double PixelY(double value) const;
  // The pixel of a value, held strictly inside the frame.
  int InsideX(double value) const;
  int InsideY(double value) const;

  TCanvas& canvas_;
  int width_, height_;
  TRect area_;
  Tscale x_, y_;
};

}  // namespace analysis

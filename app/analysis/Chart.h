// A chart with our own axes: a plot area with a grid, a frame, the value scale
// left of it and the other scale below it (both `Tscale`), and the few shapes
// the analysis window's plots are made of, clipped to the plot area. The look
// follows the measurement window's plot: a light grey background, a lighter
// grid and a black frame.
//
// GUI thread (the canvas renders text).
#pragma once

#include <string>

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "scale/skala.h"

namespace analysis {

// The measurement window's colours: its left trace, right trace, background and grid.
constexpr TColor kLeftColour = RGB(0, 0, 247);
constexpr TColor kRightColour = RGB(247, 0, 0);
constexpr TColor kPlotBackground = RGB(247, 247, 247);
constexpr TColor kGridColour = RGB(231, 231, 231);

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
  // An upright line at `x` over the whole height, dashed when `dashed`.
  void Upright(double x, TColor colour, bool dashed);
  // A filled square of 2 * half + 1 pixels centred on a point, when inside.
  void Square(double x, double y, int half, TColor fill, TColor outline);
  // Text with its top-left corner at a pixel, on a clear background.
  void Label(int x, int y, const std::string& text, TColor colour);

 private:
  double PixelX(double value) const;
  double PixelY(double value) const;

  TCanvas& canvas_;
  int width_, height_;
  TRect area_;
  Tscale x_, y_;
};

}  // namespace analysis

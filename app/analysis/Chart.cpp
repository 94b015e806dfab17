// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/Chart.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace analysis {

namespace {

// Room for the value scale on the left and the other below, as in the
// measurement window's plot; a little on the right and top for the last labels.
constexpr int kLeftMargin = 50;
constexpr int kBottomMargin = 44;
constexpr int kTopMargin = 6;
constexpr int kRightMargin = 14;
constexpr int kDash = 3;

int ClampedPixel(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT_MAX / 2 : INT_MIN / 2;
  return static_cast<int>(std::lround(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2))));
}

void SetRange(Tscale& scale, double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max)) min = 0, max = 1;
  if (min > max) std::swap(min, max);
  if (max - min <= 1e-12 * std::max(1.0, std::fabs(max))) {
    const double pad = std::max(std::fabs(max) * 0.1, 1e-3);
    min -= pad;
    max += pad;
  }
  scale.ValueMin = min;
  scale.ValueMax = max;
}

// Liang–Barsky: clips the segment to the box; false when nothing is left.
bool Clip(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
          double bottom) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

char ScaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode())
                                                        : '.';
}

Chart::Chart(TCanvas& canvas, int width, int height)
    : canvas_(canvas), width_(std::max(width, 0)), height_(std::max(height, 0)) {
  area_ = TRect{kLeftMargin, kTopMargin, std::max(kLeftMargin + 1, width_ - kRightMargin),
                std::max(kTopMargin + 1, height_ - kBottomMargin)};
  y_.Orientation = 3;  // left of the plot
  x_.Orientation = 1;  // below it
  y_.TitleGap = 32;    // the turned title whole within the 50 pixels
  x_.TitleGap = 25;
  y_.Visible = x_.Visible = true;
  y_.DecimalSeparator = x_.DecimalSeparator = ScaleDecimalSeparator();
  y_.Canvas = x_.Canvas = &canvas_;
  // The axis runs along the area's length - 1 pixels: from Top to Bottom, and
  // from Left to Right.
  y_.Area = TRect{0, area_.Top, kLeftMargin, area_.Bottom + 1};
  x_.Area = TRect{area_.Left, area_.Bottom + 1, area_.Right + 1, height_};
  SetRange(x_, 0, 1);
  SetRange(y_, 0, 1);
}

void Chart::SetX(double min, double max, const std::string& title) {
  SetRange(x_, min, max);
  x_.Title = title;
}

void Chart::SetY(double min, double max, const std::string& title) {
  SetRange(y_, min, max);
  y_.Title = title;
}

double Chart::PixelX(double value) const {
  return area_.Left +
         (value - x_.ValueMin) / (x_.ValueMax - x_.ValueMin) * (area_.Right - area_.Left);
}

double Chart::PixelY(double value) const {
  return area_.Bottom -
         (value - y_.ValueMin) / (y_.ValueMax - y_.ValueMin) * (area_.Bottom - area_.Top);
}

int Chart::InsideX(double value) const {
  return std::clamp(X(value), area_.Left + 1, area_.Right - 1);
}

int Chart::InsideY(double value) const {
  return std::clamp(Y(value), area_.Top + 1, area_.Bottom - 1);
}

int Chart::X(double value) const {
  return ClampedPixel(PixelX(value));
}

int Chart::Y(double value) const {
  return ClampedPixel(PixelY(value));
}

void Chart::DrawAxes() {
  canvas_.Pen.Color = clBlack;
  canvas_.Pen.Width = 1;
  canvas_.Brush.Style = TBrushStyle::bsSolid;
  canvas_.Brush.Color = kPlotBackground;
  canvas_.Rectangle(area_.Left, area_.Top, area_.Right + 1, area_.Bottom + 1);

  // The scales publish their tick positions as they draw.
  canvas_.Brush.Color = clWhite;
  x_.Draw();
  y_.Draw();
  canvas_.Pen.Color = kGridColour;
  for (int i = 0; i <= x_.MajorLast; ++i) {
    const int x = area_.Left + ClampedPixel(x_.MajorStart + i * x_.MajorStep);
    if (x <= area_.Left || x >= area_.Right) continue;
    canvas_.MoveTo(x, area_.Top + 1);
    canvas_.LineTo(x, area_.Bottom);
  }
  for (int i = 0; i <= y_.MajorLast; ++i) {
    const int y = area_.Bottom - ClampedPixel(y_.MajorStart + i * y_.MajorStep);
    if (y <= area_.Top || y >= area_.Bottom) continue;
    canvas_.MoveTo(area_.Left + 1, y);
    canvas_.LineTo(area_.Right, y);
  }
  canvas_.Pen.Color = clBlack;
}

void Chart::Line(double x0, double y0, double x1, double y1, TColor colour, int width) {
  double px0 = PixelX(x0), py0 = PixelY(y0), px1 = PixelX(x1), py1 = PixelY(y1);
  if (!std::isfinite(px0) || !std::isfinite(px1) || !std::isfinite(py0) || !std::isfinite(py1)) {
    return;
  }
  if (!Clip(px0, py0, px1, py1, area_.Left + 1, area_.Top + 1, area_.Right - 1, area_.Bottom - 1)) {
    return;
  }
  canvas_.Pen.Color = colour;
  canvas_.Pen.Width = width;
  canvas_.MoveTo(ClampedPixel(px0), ClampedPixel(py0));
  canvas_.LineTo(ClampedPixel(px1), ClampedPixel(py1));
  // LineTo leaves out its end point.
  canvas_.Rectangle(ClampedPixel(px1), ClampedPixel(py1), ClampedPixel(px1) + 1,
                    ClampedPixel(py1) + 1);
  canvas_.Pen.Width = 1;
}

void Chart::Upright(double x, TColor colour, bool dashed) {
  const int px = X(x);
  if (px <= area_.Left || px >= area_.Right) return;
  canvas_.Pen.Color = colour;
  canvas_.Pen.Width = 1;
  for (int y = area_.Top + 1; y < area_.Bottom; y += dashed ? 2 * kDash : area_.Bottom) {
    canvas_.MoveTo(px, y);
    canvas_.LineTo(px, dashed ? std::min(y + kDash, area_.Bottom) : area_.Bottom);
  }
}

void Chart::Square(double x, double y, int half, TColor fill, TColor outline) {
  const int px = X(x), py = Y(y);
  if (px < area_.Left || px > area_.Right || py < area_.Top || py > area_.Bottom) return;
  canvas_.Pen.Color = outline;
  canvas_.Pen.Width = 1;
  canvas_.Brush.Style = TBrushStyle::bsSolid;
  canvas_.Brush.Color = fill;
  canvas_.Rectangle(px - half, py - half, px + half + 1, py + half + 1);
}

void Chart::Label(int x, int y, const std::string& text, TColor colour) {
  const TColor kept = canvas_.Font.Color;
  canvas_.Font.Color = colour;
  canvas_.Brush.Style = TBrushStyle::bsClear;
  canvas_.TextOut(x, y, text);
  canvas_.Brush.Style = TBrushStyle::bsSolid;
  canvas_.Font.Color = kept;
}

}  // namespace analysis

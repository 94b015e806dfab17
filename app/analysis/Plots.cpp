// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/Plots.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/analysis/Chart.h"
#include "platform/drawing/PaintBox.h"

namespace analysis {

namespace {

class AnalysisPlotTexts {
  Q_DECLARE_TR_FUNCTIONS(AnalysisPlotTexts)
};

constexpr TColor kLineColour = clBlack;
// The residual plot's axis reaches at least this far either side of its line.
constexpr double kMinResidualLimitUs = 1.0;
// The zoom's time axis starts and ends on whole half milliseconds, so that it
// stays put while the arrivals jitter by a fraction of a frame.
constexpr double kZoomStepMs = 0.5;

// Percent of full scale: the largest magnitude of either channel in frames [begin, end).
double PeakPercent(const ClickTrace& trace, int64_t begin, int64_t end) {
  double peak = 0;
  for (int64_t f = begin; f < end; ++f) {
    peak = std::max({peak, std::fabs(double(trace.left[f])), std::fabs(double(trace.right[f]))});
  }
  return peak * 100.0;
}

void DrawChannel(Chart& chart, const ClickTrace& trace, const std::vector<float>& samples,
                 int64_t begin, int64_t end, TColor colour) {
  chart.Polyline(
      end - begin,
      [&](int64_t i) {
        return std::pair<double, double>(trace.MsAt(double(begin + i)), samples[begin + i] * 100.0);
      },
      colour);
}

void MarkArrival(Chart& chart, const ClickTrace& trace, double arrival, TColor colour) {
  if (std::isfinite(arrival)) chart.Upright(trace.MsAt(arrival), colour, true);
}

// The zoom's chart of `width` x `height` pixels on `canvas`, over the range
// shown; the axis titles only where the axes are drawn.
Chart ZoomChart(TCanvas& canvas, int width, int height, const ZoomRange& r, bool titles) {
  Chart chart(canvas, width, height);
  chart.SetX(r.firstMs, r.lastMs,
             titles ? AnalysisPlotTexts::tr("Zeit in ms").toStdString() : std::string());
  chart.SetY(-r.limit, r.limit,
             titles ? AnalysisPlotTexts::tr("Auslenkung in %").toStdString() : std::string());
  return chart;
}

// Which colour is which channel, in the plot's top right corner.
void DrawLegend(Chart& chart) {
  const TRect& area = chart.Area();
  chart.Label(area.Right - 80, area.Top + 3, "L", kLeftColour);
  chart.Label(area.Right - 40, area.Top + 3, "R", kRightColour);
}

// The zoom's axes with their titles, the zero line and the legend.
void DrawZoomAxes(TCanvas& canvas, int width, int height, const ZoomRange& r) {
  Chart axes = ZoomChart(canvas, width, height, r, true);
  axes.DrawAxes();
  axes.Line(r.firstMs, 0, r.lastMs, 0, kGridColour);
  DrawLegend(axes);
}

// Both channels over the zoom's axes (right under left) and their arrivals.
void DrawZoomTrace(TCanvas& canvas, int width, int height, const ZoomRange& r,
                   const ClickTrace& trace) {
  Chart chart = ZoomChart(canvas, width, height, r, false);
  DrawChannel(chart, trace, trace.right, r.begin, r.end, kRightColour);
  DrawChannel(chart, trace, trace.left, r.begin, r.end, kLeftColour);
  MarkArrival(chart, trace, trace.leftArrival, kLeftColour);
  MarkArrival(chart, trace, trace.rightArrival, kRightColour);
}

// The distances the series' plots span: from 0, or the smallest distance
// below it, to the largest; a metre where they all lie at one.
std::pair<double, double> DistanceSpan(const std::vector<measure::SeriesPoint>& points) {
  double low = 0, high = 0;
  for (const measure::SeriesPoint& p : points) {
    if (!std::isfinite(p.distanceM) || !std::isfinite(p.timeMs)) continue;
    low = std::min(low, p.distanceM);
    high = std::max(high, p.distanceM);
  }
  if (high == low) high = low + 1.0;
  return {low, high};
}

double DistancePad(double low, double high) {
  return (high - low) * 0.05;
}

// The distance axis of the series' plots, with room beside the outer points.
void SetDistanceAxis(Chart& chart, double low, double high) {
  const double pad = DistancePad(low, high);
  chart.SetX(low - (low < 0 ? pad : 0), high + pad,
             AnalysisPlotTexts::tr("Abstand in m").toStdString());
}

}  // namespace

double AmplitudeLimit(double peak) {
  if (!(peak > 1.0)) return 1.0;
  if (peak >= 100.0) return 100.0;
  const double decade = std::pow(10.0, std::floor(std::log10(peak)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * decade >= peak) return std::min(100.0, step * decade);
  }
  return 100.0;
}

ZoomRange ZoomRangeOf(const ClickTrace& trace) {
  ZoomRange r;
  r.begin = std::clamp<int64_t>(int64_t(std::floor(trace.focusBegin)), 0, trace.Frames());
  r.end = std::clamp<int64_t>(int64_t(std::ceil(trace.focusEnd)) + 1, r.begin, trace.Frames());
  r.firstMs = std::floor(trace.MsAt(trace.focusBegin) / kZoomStepMs) * kZoomStepMs;
  r.lastMs = std::max(std::ceil(trace.MsAt(trace.focusEnd) / kZoomStepMs) * kZoomStepMs,
                      r.firstMs + kZoomStepMs);
  r.limit = AmplitudeLimit(PeakPercent(trace, r.begin, r.end) * 1.05);
  return r;
}

bool ZoomPicture::CloseToShown() const {
  if (pixels_.size() != shownPixels_.size()) return false;
  for (size_t i = 0; i < pixels_.size(); ++i) {
    if (std::abs(pixels_[i] - shownPixels_[i]) > 1) return false;
  }
  return true;
}

void ZoomPicture::Show(TPaintBox& box, const ClickTrace& trace, bool steady) {
  const ZoomRange r = ZoomRangeOf(trace);
  const int width = box.width(), height = box.height();
  // What the trace would look like: its size and range, each sample's row and
  // each arrival's column (this chart only works out pixels; it draws nothing).
  const Chart mapping = ZoomChart(layers_.Background(), width, height, r, false);
  pixels_.assign({width, height, int(r.firstMs * 1000), int(r.lastMs * 1000), int(r.limit)});
  for (int64_t f = r.begin; f < r.end; ++f) {
    pixels_.push_back(mapping.Y(trace.left[f] * 100.0));
    pixels_.push_back(mapping.Y(trace.right[f] * 100.0));
  }
  for (double arrival : {trace.leftArrival, trace.rightArrival}) {
    pixels_.push_back(std::isfinite(arrival) ? mapping.X(trace.MsAt(arrival)) : -1);
  }
  const auto now = std::chrono::steady_clock::now();
  if (steady && CloseToShown() && now - shownAt_ < std::chrono::seconds(1)) return;
  shownPixels_.swap(pixels_);
  shownAt_ = now;

  if (layers_.Prepare(width, height, {r.firstMs, r.lastMs, r.limit})) {
    TCanvas& background = layers_.Background();
    background.Font = box.Font;
    DrawZoomAxes(background, width, height, r);
  }
  DrawZoomTrace(layers_.Foreground(), width, height, r, trace);
  layers_.ShowOn(box, true);
}

void DrawZoom(TCanvas& canvas, int width, int height, const ClickTrace& trace) {
  const ZoomRange r = ZoomRangeOf(trace);
  DrawZoomAxes(canvas, width, height, r);
  DrawZoomTrace(canvas, width, height, r, trace);
}

void DrawSeries(TCanvas& canvas, int width, int height,
                const std::vector<measure::SeriesPoint>& points, const measure::SeriesFit& fit) {
  Chart chart(canvas, width, height);
  auto [xMin, xMax] = DistanceSpan(points);
  double yMin = 0, yMax = 0;
  for (const measure::SeriesPoint& p : points) {
    if (!std::isfinite(p.distanceM) || !std::isfinite(p.timeMs)) continue;
    yMin = std::min(yMin, p.timeMs);
    yMax = std::max(yMax, p.timeMs);
  }
  // The line at both ends of the distance axis stays in sight with the points.
  const auto lineAt = [&](double d) { return d / fit.speed * 1000.0 + fit.offsetMs; };
  if (fit.valid) {
    for (double d : {xMin, xMax}) {
      yMin = std::min(yMin, lineAt(d));
      yMax = std::max(yMax, lineAt(d));
    }
  }
  if (yMax == yMin) yMax = yMin + 1.0;
  const double xPad = DistancePad(xMin, xMax), yPad = (yMax - yMin) * 0.08;
  SetDistanceAxis(chart, xMin, xMax);
  chart.SetY(yMin - (yMin < 0 ? yPad : 0), yMax + yPad,
             AnalysisPlotTexts::tr("Zeit in ms").toStdString());
  chart.DrawAxes();
  if (fit.valid) {
    const double from = xMin - xPad, to = xMax + xPad;
    chart.Line(from, lineAt(from), to, lineAt(to), kLineColour);
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const bool far = fit.farPoint == static_cast<int>(i);
    chart.Square(points[i].distanceM, points[i].timeMs, far ? 3 : 2,
                 far ? kFarColour : kPointColour, far ? clBlack : kPointColour);
  }
}

void DrawResiduals(TCanvas& canvas, int width, int height,
                   const std::vector<measure::SeriesPoint>& points, const measure::SeriesFit& fit) {
  Chart chart(canvas, width, height);
  const auto [low, high] = DistanceSpan(points);
  const bool residuals = fit.valid && fit.residualsMs.size() == points.size();
  // Microseconds: a residual with its standard error either side.
  const auto bar = [&](size_t i) {
    const double se = std::isfinite(points[i].stdErrorMs) ? points[i].stdErrorMs * 1000.0 : 0.0;
    return std::pair<double, double>(fit.residualsMs[i] * 1000.0, se);
  };
  double limit = kMinResidualLimitUs;
  for (size_t i = 0; residuals && i < points.size(); ++i) {
    const auto [r, se] = bar(i);
    limit = std::max(limit, (std::fabs(r) + se) * 1.15);
  }
  SetDistanceAxis(chart, low, high);
  chart.SetY(-limit, limit, AnalysisPlotTexts::tr("Abweichung in µs").toStdString());
  chart.DrawAxes();
  chart.Line(low - DistancePad(low, high), 0, high + DistancePad(low, high), 0, kLineColour);
  for (size_t i = 0; residuals && i < points.size(); ++i) {
    const auto [r, se] = bar(i);
    const bool far = fit.farPoint == static_cast<int>(i);
    const TColor colour = far ? kFarColour : kPointColour;
    if (se > 0) chart.Line(points[i].distanceM, r - se, points[i].distanceM, r + se, colour);
    chart.Square(points[i].distanceM, r, far ? 3 : 2, colour, far ? clBlack : colour);
  }
}

}  // namespace analysis

#include "app/analysis/Plots.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "app/analysis/Chart.h"

namespace analysis {

namespace {

class PlotTexts {
  Q_DECLARE_TR_FUNCTIONS(PlotTexts)
};

constexpr TColor kPointColour = RGB(0, 0, 140);
constexpr TColor kFarColour = RGB(247, 0, 0);
constexpr TColor kLineColour = clBlack;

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
  for (int64_t f = begin + 1; f < end; ++f) {
    chart.Line(trace.MsAt(double(f - 1)), samples[f - 1] * 100.0, trace.MsAt(double(f)),
               samples[f] * 100.0, colour);
  }
}

void MarkArrival(Chart& chart, const ClickTrace& trace, double arrival, TColor colour,
                 const char* name, int row) {
  if (!std::isfinite(arrival)) return;
  const double ms = trace.MsAt(arrival);
  chart.Upright(ms, colour, true);
  const int x = chart.X(ms);
  if (x > chart.Area().Left && x < chart.Area().Right) {
    chart.Label(x + 3, chart.Area().Top + 2 + 13 * row, name, colour);
  }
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

void DrawZoom(TCanvas& canvas, int width, int height, const ClickTrace& trace) {
  Chart chart(canvas, width, height);
  const int64_t begin =
      std::clamp<int64_t>(int64_t(std::floor(trace.focusBegin)), 0, trace.Frames());
  const int64_t end =
      std::clamp<int64_t>(int64_t(std::ceil(trace.focusEnd)) + 1, begin, trace.Frames());
  const double limit = AmplitudeLimit(PeakPercent(trace, begin, end) * 1.05);
  chart.SetX(trace.MsAt(trace.focusBegin),
             trace.MsAt(std::max(trace.focusEnd, trace.focusBegin + 1)),
             PlotTexts::tr("Zeit in ms").toStdString());
  chart.SetY(-limit, limit, PlotTexts::tr("Auslenkung in %").toStdString());
  chart.DrawAxes();
  chart.Line(trace.MsAt(double(begin)), 0, trace.MsAt(double(end)), 0, kGridColour);
  DrawChannel(chart, trace, trace.right, begin, end, kRightColour);
  DrawChannel(chart, trace, trace.left, begin, end, kLeftColour);
  MarkArrival(chart, trace, trace.leftArrival, kLeftColour, "L", 0);
  MarkArrival(chart, trace, trace.rightArrival, kRightColour, "R", 1);
}

void DrawSeries(TCanvas& canvas, int width, int height,
                const std::vector<measure::SeriesPoint>& points, const measure::SeriesFit& fit) {
  Chart chart(canvas, width, height);
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  for (const measure::SeriesPoint& p : points) {
    if (!std::isfinite(p.distanceM) || !std::isfinite(p.timeMs)) continue;
    xMin = std::min(xMin, p.distanceM);
    xMax = std::max(xMax, p.distanceM);
    yMin = std::min(yMin, p.timeMs);
    yMax = std::max(yMax, p.timeMs);
  }
  if (xMax == xMin) xMax = xMin + 1.0;
  // The line at both ends of the distance axis stays in sight with the points.
  const auto lineAt = [&](double d) { return d / fit.speed * 1000.0 + fit.offsetMs; };
  if (fit.valid) {
    for (double d : {xMin, xMax}) {
      yMin = std::min(yMin, lineAt(d));
      yMax = std::max(yMax, lineAt(d));
    }
  }
  if (yMax == yMin) yMax = yMin + 1.0;
  const double xPad = (xMax - xMin) * 0.05, yPad = (yMax - yMin) * 0.08;
  chart.SetX(xMin - (xMin < 0 ? xPad : 0), xMax + xPad,
             PlotTexts::tr("Abstand in m").toStdString());
  chart.SetY(yMin - (yMin < 0 ? yPad : 0), yMax + yPad, PlotTexts::tr("Zeit in ms").toStdString());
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

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window's plots, drawn on a canvas with our own axes: the zoom on
// one click's arrivals, the distance series with its fitted line and the
// series' residuals.
//
// GUI thread (the canvas renders text).
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/analysis/LayeredPicture.h"
#include "app/analysis/model/ClickTrace.h"
#include "measure/Series.h"
#include "platform/drawing/Canvas.h"

class TPaintBox;

namespace analysis {

// What the zoom shows of a trace: frames [begin, end), the time axis from
// firstMs to lastMs (on whole half milliseconds) and the amplitude axis from
// -limit to +limit percent.
struct ZoomRange {
  int64_t begin = 0, end = 0;
  double firstMs = 0, lastMs = 0;
  double limit = 0;
};
ZoomRange ZoomRangeOf(const ClickTrace& trace);

// The zoom: the focused part of a trace, both channels in the measurement
// window's colours (right under left), each accepted arrival as a dashed
// upright line in its channel's colour, amplitude in percent of full scale,
// time in ms. Its axes are drawn again only when the range shown changes.
class ZoomPicture {
 public:
  // With `steady` true, a trace that lies within a pixel of the one last shown
  // everywhere is shown again only once a second has passed: a steady click's
  // noise moves it that much from buffer to buffer, and the paint is dear. A
  // paint box's own paint passes false.
  void Show(TPaintBox& box, const ClickTrace& trace, bool steady);

 private:
  // Whether the trace's pixels (`pixels_`, just worked out) lie within a pixel
  // of those last shown, at the same size and range.
  bool CloseToShown() const;

  LayeredPicture layers_;
  std::vector<int> pixels_, shownPixels_;
  std::chrono::steady_clock::time_point shownAt_;
};

// The points (distance in m, time in ms), the far point in red, and the fitted
// line t = d / c + t0 when the fit holds.
void DrawSeries(TCanvas& canvas, int width, int height,
                const std::vector<measure::SeriesPoint>& points, const measure::SeriesFit& fit);

// Each point's residual from the fitted line (µs) over the same distance axis,
// with its standard error either side where known, the far point in red; only
// the axes and the line when the fit does not hold.
void DrawResiduals(TCanvas& canvas, int width, int height,
                   const std::vector<measure::SeriesPoint>& points, const measure::SeriesFit& fit);

// The zoom on a trace as ZoomPicture shows it, in one go on any canvas (a
// picture for print).
void DrawZoom(TCanvas& canvas, int width, int height, const ClickTrace& trace);

// The half-height of a symmetric amplitude axis that holds `peak` (percent):
// 1, 2 or 5 times a power of ten, at least 1 and at most 100.
double AmplitudeLimit(double peak);

}  // namespace analysis

// The analysis window's two plots, drawn on a canvas with our own axes: the
// zoom on one click's arrivals and the distance series with its fitted line.
//
// GUI thread (the canvas renders text).
#pragma once

#include <vector>

#include "app/analysis/ClickTrace.h"
#include "measure/Series.h"
#include "platform/Canvas.h"

namespace analysis {

// The focused part of the trace: both channels in the measurement window's
// colours (right under left), each accepted arrival as a dashed upright line
// marked "L" or "R", amplitude in percent of full scale, time in ms.
void DrawZoom(TCanvas& canvas, int width, int height, const ClickTrace& trace);

// The points (distance in m, time in ms), the far point in red, and the fitted
// line t = d / c + t0 when the fit holds.
void DrawSeries(TCanvas& canvas, int width, int height,
                const std::vector<measure::SeriesPoint>& points, const measure::SeriesFit& fit);

// The half-height of a symmetric amplitude axis that holds `peak` (percent):
// 1, 2 or 5 times a power of ten, at least 1 and at most 100.
double AmplitudeLimit(double peak);

}  // namespace analysis

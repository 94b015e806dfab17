// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window's tables as CSV: one header line that names every column
// with its unit, then one row per series point or per recorded frame. Numbers
// are written with "." as the decimal point whatever the locale, so that any
// program reads them back.
//
// Plain C++; any thread.
#pragma once

#include <string>
#include <vector>

#include "app/analysis/model/ClickTrace.h"
#include "measure/Series.h"

namespace analysis {

// distance_m, time_ms, kind (delay, left_arrival, right_arrival), and with a
// valid fit residual_ms and far_off (1 for the point flagged far off the line).
std::string SeriesCsv(const std::vector<measure::SeriesPoint>& points,
                      const measure::SeriesFit& fit);

// frame, time_ms, left_percent, right_percent (of full scale) and, in every row,
// left_arrival_ms and right_arrival_ms (empty where the channel has none).
std::string TraceCsv(const ClickTrace& trace);

// The name a series point's kind has in the CSV.
const char* KindName(measure::PointKind kind);

}  // namespace analysis

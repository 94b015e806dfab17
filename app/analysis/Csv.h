// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window's recorded frames as CSV: one header line that names
// every column with its unit, then one row per frame (the series' CSV is
// app/report/SeriesTable.h). Numbers are written with "." as the decimal point
// whatever the locale, so that any program reads them back.
//
// Plain C++; any thread.
#pragma once

#include <string>
#include <vector>

#include "app/analysis/model/ClickTrace.h"

namespace analysis {

// frame, time_ms, left_percent, right_percent (of full scale) and, in every row,
// left_arrival_ms and right_arrival_ms (empty where the channel has none).
std::string TraceCsv(const ClickTrace& trace);

}  // namespace analysis

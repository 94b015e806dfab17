// SPDX-License-Identifier: GPL-3.0-or-later
// The distance series as CSV, written and read back in one place: one header
// line that names every column with its unit, then one row per point. Numbers
// are written with "." as the decimal point whatever the locale, so that any
// program reads them back, and so exactly that a point read back is the point
// written.
//
// Columns: distance_m, time_ms, kind (delay, left_arrival, right_arrival),
// clicks and std_error_ms (the clicks a point's time is the mean of and its
// standard error; empty where unknown), and with a valid fit residual_ms and
// far_off (1 for the point flagged far off the line). Files written before a
// point kept its clicks lack those two columns; they are read all the same.
//
// Plain C++; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "measure/Series.h"

namespace report {

std::string SeriesCsv(const std::vector<measure::SeriesPoint>& points,
                      const measure::SeriesFit& fit);

// The name a series point's kind has in the CSV.
const char* KindName(measure::PointKind kind);

struct SeriesRead {
  std::vector<measure::SeriesPoint> points;
  // Why the text is not a series, as a phrase to follow "is not a distance
  // series: " ("line 3: \"abc\" in column time_ms is not a number"); empty when
  // it is one.
  std::string error;

  bool Ok() const { return error.empty(); }
};

// Reads what SeriesCsv writes (also with Windows line ends or a UTF-8 byte
// order mark) and the older files without the clicks and standard errors.
// Anything else is refused with the reason and no points: another header, a
// row with another number of fields, a value that is not a number where one
// belongs, a count of clicks that is not a whole number, a negative standard
// error, an unknown kind, a far_off other than 0 or 1, an empty line among the
// rows, no points at all. The residuals and the far point are checked but not
// kept: they follow from the points.
SeriesRead ReadSeriesCsv(std::string_view text);

}  // namespace report

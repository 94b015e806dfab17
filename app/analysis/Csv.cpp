// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/Csv.h"

#include <cmath>

#include "platform/numbers/Numbers.h"

namespace analysis {

namespace {

// Milliseconds to the nanosecond, percent of full scale below a 24-bit step.
constexpr int kMsDecimals = 6;
constexpr int kPercentDecimals = 6;

// A non-finite time becomes an empty field, so the row keeps its column count.
std::string OptionalMs(double ms) {
  return std::isfinite(ms) ? numbers::FormatNumber(ms, kMsDecimals) : std::string();
}

}  // namespace

std::string TraceCsv(const ClickTrace& trace) {
  std::string csv = "frame,time_ms,left_percent,right_percent,left_arrival_ms,right_arrival_ms\n";
  // The arrivals are the same in every row, so their text is built once, with the line break that
  // ends the row.
  const std::string arrivals =
      "," + OptionalMs(std::isfinite(trace.leftArrival) ? trace.MsAt(trace.leftArrival) : NAN) +
      "," + OptionalMs(std::isfinite(trace.rightArrival) ? trace.MsAt(trace.rightArrival) : NAN) +
      "\n";
  csv.reserve(csv.size() + static_cast<size_t>(trace.Frames()) * (40 + arrivals.size()));
  for (int64_t f = 0; f < trace.Frames(); ++f) {
    // The frame column counts from firstFrame, while MsAt and the channels take the index within
    // this trace.
    csv += std::to_string(trace.firstFrame + f) + "," +
           numbers::FormatNumber(trace.MsAt(static_cast<double>(f)), kMsDecimals) + "," +
           numbers::FormatNumber(trace.left[f] * 100.0, kPercentDecimals) + "," +
           numbers::FormatNumber(trace.right[f] * 100.0, kPercentDecimals) + arrivals;
  }
  return csv;
}

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/SeriesTable.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/numbers/Numbers.h"

namespace report {

namespace {

// Writes a distance series as CSV text and reads such text back, both steered by a layout, which
// is an ordered list of columns. The writer picks a layout by whether the fit has a residual for
// each point and walks it to fill a row. The reader finds the layout whose header equals the first
// line, then walks it in step with the fields of each row. The enum values index kColumnNames, so
// both must keep the same order, with kColumnCount last.
enum Column { kDistance, kTime, kKind, kClicks, kStdError, kResidual, kFarOff, kColumnCount };

constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "distance_m", "time_ms", "kind", "clicks", "std_error_ms", "residual_ms", "far_off"};

using Layout = std::vector<Column>;

// The layouts written now, with and without a fit, and those written before a
// point kept its clicks.
const Layout kWithFit = {kDistance, kTime, kKind, kClicks, kStdError, kResidual, kFarOff};
const Layout kPointsOnly = {kDistance, kTime, kKind, kClicks, kStdError};
const Layout kOlderWithFit = {kDistance, kTime, kKind, kResidual, kFarOff};
const Layout kOlderPointsOnly = {kDistance, kTime, kKind};

// The kinds ReadField tries by name. A kind that KindName can write but that is absent here would
// be refused on reading.
constexpr measure::PointKind kKinds[] = {measure::PointKind::kDelay,
                                         measure::PointKind::kLeftArrival,
                                         measure::PointKind::kRightArrival};

// Milliseconds to the nanosecond.
constexpr int kResidualDecimals = 6;
// More clicks than a run of a year could judge is not a count.
constexpr double kMaxClicks = 1e12;

// The writer and LayoutOf both take their header from here, so the line written and the line
// accepted cannot drift apart.
std::string HeaderOf(const Layout& layout) {
  std::string header;
  for (Column c : layout) header += std::string(header.empty() ? "" : ",") + kColumnNames[c];
  return header;
}

// Keeps empty parts, so n separators give n + 1 parts: "5,,delay" gives "5", "" and "delay", and
// an empty text gives one empty part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The lines of the text without their line ends, a byte order mark or the
// empty lines after the last row.
std::vector<std::string_view> Lines(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<std::string_view> lines = Split(text, '\n');
  // Has to come before the empty lines are dropped: "a\r\n\r\n" splits into "a\r", "\r" and "",
  // and the middle one counts as empty only once its "\r" is cut off.
  for (std::string_view& line : lines) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The whole line must match, column order and spacing included. No two layouts share a header, so
// the order of trying them does not matter.
std::optional<Layout> LayoutOf(std::string_view header) {
  for (const Layout* layout : {&kWithFit, &kPointsOnly, &kOlderWithFit, &kOlderPointsOnly}) {
    if (header == HeaderOf(*layout)) return *layout;
  }
  return std::nullopt;
}

// A field as a message shows it: in quotes, control bytes as "?", and cut
// (before a whole character) where it is longer than a value could be.
std::string Quoted(std::string_view text) {
  constexpr size_t kShownBytes = 40;
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Past the limit the cut waits for a
    // byte that is not one: a character held in bytes 39 and 40 is shown whole and the cut falls
    // at 41.
    const bool continuation = (byte & 0xC0) == 0x80;
    if (i >= kShownBytes && !continuation) {
      shown += "...";
      break;
    }
    shown += byte < 0x20 || byte == 0x7F ? '?' : text[i];
  }
  return "\"" + shown + "\"";
}

// Reads one field into the point; the reason when it does not belong there.
std::string ReadField(Column column, std::string_view field, measure::SeriesPoint& point) {
  const std::string where = Quoted(field) + " in column " + kColumnNames[column];
  double value = 0;
  // This first switch settles the kind, the flag and the fields allowed to be empty. What is left
  // must parse as a number before the second switch applies each column's own limits.
  switch (column) {
    case kKind:
      for (measure::PointKind kind : kKinds) {
        if (field == KindName(kind)) {
          point.kind = kind;
          return "";
        }
      }
      return "unknown kind " + Quoted(field) + " (delay, left_arrival or right_arrival)";
    case kFarOff:
      return field == "0" || field == "1" ? "" : where + " is neither 0 nor 1";
    case kClicks:
    case kStdError:
      // Leaves the point's default in place, which works because ReadSeriesCsv hands in a fresh
      // point for each row.
      if (field.empty()) return "";  // not known
      break;
    default:
      break;
  }
  if (!numbers::ParseNumber(field, &value)) return where + " is not a number";
  switch (column) {
    case kDistance:
      point.distanceM = value;
      break;
    case kTime:
      point.timeMs = value;
      break;
    case kClicks:
      // Must pass before the cast below, since converting a double beyond the range of int64_t is
      // undefined. 12 passes; 12.5 fails because its floor is 12; a NaN would fail too, as it
      // never equals itself.
      if (value < 0 || value > kMaxClicks || value != std::floor(value)) {
        return where + " is not a count of clicks";
      }
      point.clicks = static_cast<int64_t>(value);
      break;
    case kStdError:
      if (value < 0) return where + " is negative";
      point.stdErrorMs = value;
      break;
    default:
      break;  // the residual: a number, not kept
  }
  return "";
}

std::string ReadRow(const Layout& layout, std::string_view line, measure::SeriesPoint& point) {
  // Without this test an empty line would split into one empty field and be reported as a wrong
  // number of fields.
  if (line.empty()) return "the line is empty";
  const std::vector<std::string_view> fields = Split(line, ',');
  // Keeps layout[i] and fields[i] in step and in range in the loop below.
  if (fields.size() != layout.size()) {
    return std::to_string(fields.size()) + " fields where the header names " +
           std::to_string(layout.size());
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string error = ReadField(layout[i], fields[i], point);
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace

// Reading compares against these same names, so changing one makes files already written
// unreadable. A value outside the enumerators gives "unknown", which ReadField refuses.
const char* KindName(measure::PointKind kind) {
  switch (kind) {
    case measure::PointKind::kDelay:
      return "delay";
    case measure::PointKind::kLeftArrival:
      return "left_arrival";
    case measure::PointKind::kRightArrival:
      return "right_arrival";
  }
  return "unknown";
}

std::string SeriesCsv(const std::vector<measure::SeriesPoint>& points,
                      const measure::SeriesFit& fit) {
  // Rows index residualsMs by point, so a valid fit with another number of residuals is written as
  // if there were none.
  const bool residuals = fit.valid && fit.residualsMs.size() == points.size();
  const Layout& layout = residuals ? kWithFit : kPointsOnly;
  std::string csv = HeaderOf(layout) + "\n";
  for (size_t i = 0; i < points.size(); ++i) {
    const measure::SeriesPoint& p = points[i];
    std::string row;
    for (size_t k = 0; k < layout.size(); ++k) {
      if (k > 0) row += ",";
      switch (layout[k]) {
        case kDistance:
          row += numbers::FormatNumber(p.distanceM);
          break;
        case kTime:
          row += numbers::FormatNumber(p.timeMs);
          break;
        case kKind:
          row += KindName(p.kind);
          break;
        case kClicks:
          // A count of 0 or less is written as an empty field; the comma before it is already
          // there, so the number of fields still matches the header.
          row += p.clicks > 0 ? std::to_string(p.clicks) : "";
          break;
        case kStdError:
          row += std::isfinite(p.stdErrorMs) ? numbers::FormatNumber(p.stdErrorMs) : "";
          break;
        case kResidual:
          // Can be rounded, because the reader checks this number and then drops it.
          row += numbers::FormatNumber(fit.residualsMs[i], kResidualDecimals);
          break;
        case kFarOff:
          row += fit.farPoint == static_cast<int>(i) ? "1" : "0";
          break;
        // In no layout; listed so that the switch names every enumerator.
        case kColumnCount:
          break;
      }
    }
    csv += row + "\n";
  }
  return csv;
}

SeriesRead ReadSeriesCsv(std::string_view text) {
  SeriesRead read;
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty()) {
    read.error = "the file is empty";
    return read;
  }
  const std::optional<Layout> layout = LayoutOf(lines[0]);
  if (!layout) {
    read.error = "its first line is not the header of one (" + HeaderOf(kWithFit) + ")";
    return read;
  }
  // SeriesCsv writes just a header for an empty list, so that text is refused here.
  if (lines.size() == 1) {
    read.error = "it has no points";
    return read;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    measure::SeriesPoint point;
    const std::string error = ReadRow(*layout, lines[i], point);
    if (!error.empty()) {
      // All or nothing: rows read before the bad one are not handed out.
      read.points.clear();
      read.error = "line " + std::to_string(i + 1) + ": " + error;
      return read;
    }
    read.points.push_back(point);
  }
  return read;
}

}  // namespace report

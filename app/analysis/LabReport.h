// SPDX-License-Identifier: GPL-3.0-or-later
// The lab report ("Protokoll") on a distance series as a PDF of A4 pages: the
// title and date, the set-up, the series table with each point's clicks and
// standard error, the plot of the points with the fitted line and of their
// residuals, c ± u(c) with its uncertainty budget, the value expected in the
// room's air and the deviation from it, one zoomed click when there is one,
// and the warnings. Every figure in it follows from the series (as its CSV
// holds it) and the set-up stated here. Texts in the program's language,
// numbers with the locale's decimal separator.
//
// GUI thread; needs a QGuiApplication (fonts and the translation).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/analysis/model/ClickTrace.h"
#include "app/report/LabFigures.h"
#include "measure/Series.h"

namespace analysis {

struct LabReportInput {
  // The series, point by point (the window's TSeriesPanel::Points()).
  std::vector<measure::SeriesPoint> points;
  // The temperature and humidity as read in the room (none: not read, and the
  // report says what it assumed), and the standard uncertainties of a
  // distance reading and of the thermometer.
  report::LabConditions conditions;
  // The sound devices' names and the sample rate; empty and 0 where not known.
  QString inputDevice;
  QString outputDevice;
  double sampleRate = 0;  // frames per second
  // When the series was measured; a null date where not known.
  QDate date;
  // What the program warned of while the series was measured, as the window
  // showed it; listed after the report's own warnings.
  QStringList warnings;
  // One click of the series to show zoomed (both channels, the arrivals
  // marked), or none.
  std::optional<ClickTrace> click;
};

// Writes the report to `path` (through a temporary file: on failure nothing is
// left there and an older file stays as it was). False with the reason in
// `error` (the system's words) when it cannot be written.
bool WriteLabReport(const QString& path, const LabReportInput& input, QString* error);

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak report SERIES.csv`: the lab report on a distance series that the
// analysis window saved as CSV, written as a PDF beside it (or to --output),
// with the air stated by --temperature and --humidity. The terminal speaks
// English; the PDF speaks the windows' language.
#pragma once

#include <ostream>

#include "app/cli/CommandLine.h"

// The most points a report takes: a series measured by hand has a few dozen.
constexpr int kMaxReportPoints = 200;
// The largest CSV read: far more than kMaxReportPoints rows need.
constexpr long long kMaxSeriesFileBytes = 1 << 20;

// Returns the exit status: 0 written (where, on `out`), 2 a file that is not
// such a series, cannot be read, or a PDF that cannot be written (one sentence
// with the reason on `err`, and no PDF left behind). Needs a QGuiApplication
// (the PDF's fonts) with the windows' translation installed.
//
// GUI thread.
int RunReportCommand(const CommandLine& command, std::ostream& out, std::ostream& err);

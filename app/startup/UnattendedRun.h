// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement the program runs by itself when there is no display: Start
// pressed as a user would, a picture of each window, and the run's summary.
//
// GUI thread only.
#pragma once

#include <QString>
#include <ostream>

class TAnalysisWindow;
class TForm1;

// Presses Start as a user would, lets the measurement run for `seconds`, printing
// the trigger time of every plotted buffer and the reason when a stream stops
// on its own, writes a picture of the window to `snapshotPath` and one of the
// analysis window (when given) beside it (AnalysisSnapshotPath), presses Pause
// and prints the run's summary. Returns the number of buffers plotted.
int RunUnattendedMeasurement(TForm1& form, TAnalysisWindow* analysis, double seconds,
                             const QString& snapshotPath, std::ostream& out);

// zerdak-analysis.png in the folder of `snapshotPath`.
QString AnalysisSnapshotPath(const QString& snapshotPath);

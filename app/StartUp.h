// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does at start besides showing its window: choosing the audio
// backend, and the measurement it runs by itself when there is no display.
//
// GUI thread only.
#pragma once

#include <QString>
#include <ostream>

class TAnalysisWindow;
class TForm1;

namespace measure {
struct RunSummary;
}

// Picks the wave backend for this process: ZERDAK_AUDIO, falling back to the
// simulated bench when PortAudio finds no sound input device, and without a
// display (`noDisplay`) unless ZERDAK_AUDIO names a backend. Says in one line
// on `out` when the bench is used, and on `err` why it cannot start (an
// unknown backend, malformed bench settings). Returns false when the program
// cannot start.
bool ChooseAudioBackend(bool noDisplay, std::ostream& out, std::ostream& err);

// Presses Start as a user would, lets the measurement run for `seconds`, printing
// the trigger time of every plotted buffer and the reason when a stream stops
// on its own, writes a picture of the window to `snapshotPath` and one of the
// analysis window (when given) beside it (AnalysisSnapshotPath), presses Pause
// and prints the run's summary. Returns the number of buffers plotted.
int RunUnattendedMeasurement(TForm1& form, TAnalysisWindow* analysis, double seconds,
                             const QString& snapshotPath, std::ostream& out);

// zerdak-analysis.png in the folder of `snapshotPath`.
QString AnalysisSnapshotPath(const QString& snapshotPath);

// The simulated bench's exact L->R delay in ms, for its current settings, at
// `frameRate`; NaN when the bench does not know it (a room file).
double BenchDelayMs(double frameRate);

// The run's summary for the terminal: buffers, accepted and rejected, the L->R
// delay as mean ± standard error with n, the warnings, and, when
// `exactDelayMs` is a number, the simulated bench's exact delay beside it.
void WriteRunSummary(std::ostream& out, const measure::RunSummary& summary, double exactDelayMs);

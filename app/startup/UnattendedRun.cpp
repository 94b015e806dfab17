// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/UnattendedRun.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/analysis/AnalysisWindow.h"
#include "app/analysis/NumberField.h"
#include "app/report/ResultFormat.h"
#include "app/run/AudioBackend.h"
#include "app/run/MeasurementRun.h"
#include "app/scope/Main.h"
#include "app/scope/plot/TracePlot.h"
#include "audio/AudioIO.h"
#include "measure/Measure.h"
#include "platform/numbers/Numbers.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace {

void SavePicture(QWidget& window, const QString& path, const char* what, std::ostream& out) {
  if (!window.grab().save(path, "PNG")) {
    out << "Could not write " << path.toStdString() << "\n";
  } else {
    out << "Picture of the " << what << ": " << path.toStdString() << "\n";
  }
}

}  // namespace

QString AnalysisSnapshotPath(const QString& snapshotPath) {
  return QFileInfo(snapshotPath).absoluteDir().filePath(QStringLiteral("zerdak-analysis.png"));
}

int RunUnattendedMeasurement(TForm1& form, TAnalysisWindow* analysis, double seconds,
                             const QString& snapshotPath, std::ostream& out) {
  MeasurementRun& run = *form.Run;
  int plotted = 0;
  // Every buffer the window has plotted, with the trigger it found.
  QObject observer;
  QObject::connect(&run, &MeasurementRun::BufferAnalysed, &observer, [&] {
    ++plotted;
    out << "buffer " << plotted << ": ";
    if (form.TriggerTime == plot::kNoTrigger) {
      out << "no trigger\n";
    } else {
      const double relative = static_cast<double>(form.TriggerTime - form.ZeroOffset);
      out << "trigger at " << numbers::FormatNumber(relative, 2) << " ms\n";
    }
    out << std::flush;
  });
  bool pausing = false, stoppedOnItsOwn = false;
  QObject::connect(&run, &MeasurementRun::Stopped, &observer,
                   [&] { stoppedOnItsOwn = stoppedOnItsOwn || !pausing; });

  // The bench's loudspeaker plays the sum of both output channels, so the click on
  // both (the window's default) reaches the left microphone at full scale, and
  // the analysis window advises to play it on one channel only. On the bench the
  // run follows that advice, as a user would, so that its summary shows a real
  // measurement; and it types in how much farther the right microphone stands.
  const bool bench = wave::CurrentBackend() == wave::Backend::Bench;
  if (bench) {
    form.CheckBoxR->setChecked(false);
    if (analysis) {
      const wave::bench::Settings room = wave::bench::Current();
      analysis->Result->Distance->SetValue(room.right - room.left, 3);
    }
  }
  form.StartButton->click();
  TAudioIn& in = run.Input();
  const bool started = in.IsOpen;
  if (!started) {
    const std::string& why = in.FailureText.empty() ? run.Output().FailureText : in.FailureText;
    out << "The measurement did not start: " << why << "\n";
  }
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  if (started && stoppedOnItsOwn) {
    // A server that goes away takes both streams, and either may notice first;
    // the window then halts the other, which has nothing to say.
    const std::string& played = run.Output().FailureText;
    std::string why = in.FailureText;
    if (!played.empty() && played != why) why += (why.empty() ? "" : "; ") + played;
    out << "The measurement stopped on its own: " << why << "\n";
  }
  SavePicture(form, snapshotPath, "window", out);
  if (analysis) {
    analysis->RefreshNow();
    QCoreApplication::sendPostedEvents(nullptr,
                                       QEvent::LayoutRequest);  // new texts take their room
    SavePicture(*analysis, AnalysisSnapshotPath(snapshotPath), "analysis window", out);
  }
  if (started && !stoppedOnItsOwn) {
    pausing = true;
    form.PauseButton->click();
  }
  if (analysis) {
    const double exact = bench ? BenchDelayMs(run.SampleRate()) : NAN;
    WriteRunSummary(out, run.Summary(), exact);
  }
  return plotted;
}

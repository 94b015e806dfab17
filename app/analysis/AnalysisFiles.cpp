// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window's files: a recording opened and analysed on a worker
// thread, the raw recording of a measurement, and the export of the tables and
// pictures.
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>

#include "app/analysis/AnalysisWindow.h"
#include "app/analysis/Csv.h"
#include "app/analysis/FileChoice.h"
#include "app/analysis/SeriesPanel.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/Texts.h"
#include "app/analysis/UserNumber.h"
#include "app/run/MeasurementRun.h"
#include "platform/drawing/PaintBox.h"

namespace {

QString NameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// The length of `frames` frames at `sampleRate`, in seconds.
double Seconds(int64_t frames, double sampleRate) {
  return double(frames) / std::max(sampleRate, 1.0);
}

}  // namespace

// ---- A recording from a file ----------------------------------------------------------

const measure::RecordingAnalysis* TAnalysisWindow::Recording() const {
  return recording_ ? &recording_->analysis : nullptr;
}

void TAnalysisWindow::OpenRecording() {
  const QString path = dialogs_->OpenFileName(
      this, tr("Aufnahme öffnen"), analysis::LastFolder(),
      tr("Aufnahmen (*.wav *.flac *.ogg *.oga *.aif *.aiff);;Alle Dateien (*)"));
  if (path.isEmpty()) return;
  analysis::RememberFolder(path);
  OpenRecordingFile(path);
}

void TAnalysisWindow::OpenRecordingFile(const QString& path) {
  if (loader_.joinable()) {
    FileStatus->setText(tr("Es wird noch eine Aufnahme ausgewertet."));
    return;
  }
  OpenButton->setEnabled(false);
  FileStatus->setText(tr("%1 wird ausgewertet …").arg(NameOf(path)));
  // Reading and searching a long recording takes a while; the measurement
  // window's plot must not wait for it.
  loader_ = std::thread([this, path] {
    auto loaded = std::make_shared<Loaded>();
    loaded->file = NameOf(path);
    soundfile::ReadResult read = soundfile::ReadRecording(path.toStdString());
    if (!read.Ok()) {
      loaded->error = analysis::AnalysisTexts::ReadError(read.error, loaded->file);
    } else {
      loaded->analysis = analysis::AnalyseClicks(read.recording);
      loaded->samples = std::make_shared<const soundfile::Recording>(std::move(read.recording));
      if (!loaded->analysis.usable) {
        loaded->error =
            tr("Die Aufnahme %1 hat eine Abtastrate, bei der nicht gemessen werden kann.")
                .arg(loaded->file);
      } else if (loaded->analysis.transients.empty()) {
        loaded->error = tr("In der Aufnahme %1 ist kein Klick zu finden.").arg(loaded->file);
      }
    }
    QMetaObject::invokeMethod(
        this, [this, loaded] { TakeRecording(loaded); }, Qt::QueuedConnection);
  });
}

void TAnalysisWindow::TakeRecording(std::shared_ptr<Loaded> loaded) {
  if (loader_.joinable()) loader_.join();
  OpenButton->setEnabled(true);
  if (!loaded->error.isEmpty()) {
    FileStatus->setText(loaded->error);
    emit AnalysisDone(loaded->error);
    return;
  }
  const measure::RecordingAnalysis& found = loaded->analysis;
  const QString message = tr("%1: %2 Klicks gefunden, %3 davon gültig.")
                              .arg(loaded->file)
                              .arg(found.transients.size())
                              .arg(found.accepted);
  FileStatus->setText(message);
  recording_ = std::move(*loaded);
  click_ = 0;
  StepClick(0);
  emit AnalysisDone(message);
}

void TAnalysisWindow::StepClick(int step) {
  if (!recording_) return;
  const int count = static_cast<int>(recording_->analysis.transients.size());
  click_ = std::clamp(click_ + step, 0, std::max(count - 1, 0));
  trace_ = analysis::TraceOfClick(*recording_->samples, recording_->analysis.transients[click_]);
  RefreshNow();
}

void TAnalysisWindow::ShowLive() {
  recording_.reset();
  traceStale_ = true;
  RefreshNow();
}

// ---- The raw recording ----------------------------------------------------------------

void TAnalysisWindow::ToggleRawRecording() {
  if (!rawPath_.isEmpty()) {
    StopRawRecording();
    return;
  }
  if (!running_) {
    RecordStatus->setText(
        tr("Die Rohaufnahme läuft nur während einer Messung: drücken Sie zuerst Start."));
    return;
  }
  const QString path = ChooseSaveFile(tr("Rohaufnahme speichern"),
                                      QStringLiteral("rohaufnahme.wav"), tr("WAV-Dateien (*.wav)"));
  if (!path.isEmpty()) StartRawRecording(path);
}

bool TAnalysisWindow::StartRawRecording(const QString& path) {
  if (!rawPath_.isEmpty() || !run_) return false;
  std::string error;
  if (!run_->Recording().Start(path.toStdString(), static_cast<int>(live_.SampleRate()), &error,
                               writerLimits_)) {
    RecordStatus->setText(
        tr("Die Rohaufnahme kann nicht angelegt werden (%1).").arg(QString::fromStdString(error)));
    return false;
  }
  rawPath_ = path;
  RecordButton->setText(tr("Rohaufnahme &beenden"));
  ShowRecordingStatus();
  return true;
}

// Ends the raw recording started here (the run may have ended it already, with
// the run itself) and says what it wrote.
void TAnalysisWindow::StopRawRecording() {
  if (rawPath_.isEmpty()) return;
  if (run_) run_->Recording().Stop();
  const soundfile::WriterStatus status =
      run_ ? run_->Recording().Status() : soundfile::WriterStatus{};
  const QString path = rawPath_;
  rawPath_.clear();
  RecordButton->setText(tr("Roh&aufnahme speichern…"));
  if (status.failed) {
    RecordStatus->setText(tr("Die Rohaufnahme %1 ist unvollständig (%2).")
                              .arg(NameOf(path), QString::fromStdString(status.error)));
  } else {
    RecordStatus->setText(
        tr("Rohaufnahme gespeichert: %1, %2 s.")
            .arg(NameOf(path))
            .arg(analysis::ShowNumber(Seconds(status.framesWritten, live_.SampleRate()), 1)));
  }
}

void TAnalysisWindow::ShowRecordingStatus() {
  if (rawPath_.isEmpty() || !run_) return;
  const soundfile::WriterStatus status = run_->Recording().Status();
  if (status.failed) {
    RecordStatus->setText(tr("Die Rohaufnahme ist abgebrochen (%1). Die Messung läuft weiter.")
                              .arg(QString::fromStdString(status.error)));
  } else {
    RecordStatus->setText(
        tr("Rohaufnahme läuft: %1 s in %2.")
            .arg(analysis::ShowNumber(Seconds(status.framesFed, live_.SampleRate()), 1))
            .arg(NameOf(rawPath_)));
  }
}

// ---- Export ---------------------------------------------------------------------------

QString TAnalysisWindow::ChooseSaveFile(const QString& caption, const QString& name,
                                        const QString& filter) {
  const QString path = dialogs_->SaveFileName(
      this, caption, analysis::LastFolder() + QLatin1Char('/') + name, filter);
  analysis::RememberFolder(path);
  return path;
}

bool TAnalysisWindow::WriteText(const QString& path, const std::string& text, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

bool TAnalysisWindow::WritePicture(const QString& path, const QImage& picture, QString* error) {
  if (picture.isNull()) {
    *error = tr("es gibt noch kein Bild");
    return false;
  }
  QImageWriter writer(path, "png");
  if (!writer.write(picture)) {
    *error = writer.errorString();
    return false;
  }
  return true;
}

void TAnalysisWindow::ReportExport(bool ok, const QString& path, const QString& error) {
  FileStatus->setText(ok ? tr("Gespeichert: %1").arg(NameOf(path))
                         : tr("%1 konnte nicht gespeichert werden: %2").arg(NameOf(path), error));
}

void TAnalysisWindow::ExportSeriesCsv() {
  if (Series->Points().empty()) {
    FileStatus->setText(tr("Die Reihe ist leer; es gibt nichts zu exportieren."));
    return;
  }
  const QString path =
      ChooseSaveFile(tr("Reihe als CSV speichern"), QStringLiteral("reihe.csv"), tr("CSV (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  const bool ok = WriteText(path, analysis::SeriesCsv(Series->Points(), Series->Fit()), &error);
  ReportExport(ok, path, error);
}

void TAnalysisWindow::ExportTraceCsv() {
  const analysis::ClickTrace& trace = CurrentTrace();
  if (trace.Frames() == 0) {
    FileStatus->setText(tr("Es ist noch kein Puffer aufgenommen; es gibt nichts zu exportieren."));
    return;
  }
  const QString path = ChooseSaveFile(
      tr("Puffer als CSV speichern"),
      recording_ ? QStringLiteral("klick.csv") : QStringLiteral("puffer.csv"), tr("CSV (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  const bool ok = WriteText(path, analysis::TraceCsv(trace), &error);
  ReportExport(ok, path, error);
}

void TAnalysisWindow::ExportPng(const QString& caption, const QString& name,
                                const std::function<QImage()>& picture) {
  const QString path = ChooseSaveFile(caption, name, tr("PNG (*.png)"));
  if (path.isEmpty()) return;
  QString error;
  const bool ok = WritePicture(path, picture(), &error);
  ReportExport(ok, path, error);
}

void TAnalysisWindow::ExportZoomPng() {
  ExportPng(tr("Zoom als PNG speichern"), QStringLiteral("zoom.png"),
            [this] { return Zoom->Picture(); });
}

void TAnalysisWindow::ExportSeriesPng() {
  // The plot keeps its picture whether or not its tab is shown.
  ExportPng(tr("Reihe als PNG speichern"), QStringLiteral("reihe.png"),
            [this] { return Series->Plot->Picture(); });
}

void TAnalysisWindow::ExportMeasurementPng() {
  ExportPng(tr("Messfenster als PNG speichern"), QStringLiteral("messfenster.png"),
            [this] { return measurementPicture_ ? measurementPicture_() : QImage(); });
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window's files: a recording opened (the model analyses it on a
// worker thread), the raw recording of a measurement, and the export of the
// tables and pictures.
#include <QDate>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>
#include <tuple>

#include "app/analysis/AnalysisWindow.h"
#include "app/analysis/Csv.h"
#include "app/analysis/FileChoice.h"
#include "app/analysis/LabReport.h"
#include "app/analysis/NumberField.h"
#include "app/analysis/SeriesPanel.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/UserNumber.h"
#include "app/report/SeriesTable.h"
#include "app/run/MeasurementRun.h"
#include "app/texts/Texts.h"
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
  return model_.Recording() ? &model_.Recording()->analysis : nullptr;
}

void TAnalysisWindow::OpenRecording() {
  const QString path = dialogs_->OpenFileName(
      this, tr("Aufnahme öffnen"), analysis::LastFolder(),
      tr("Aufnahmen (*.wav *.flac *.ogg *.oga *.aif *.aiff);;Alle Dateien (*)"));
  if (path.isEmpty()) return;
  analysis::RememberFolder(path);
  OpenRecordingFile(path);
}

// Reading and searching a long recording takes a while; the measurement
// window's plot must not wait for it.
void TAnalysisWindow::OpenRecordingFile(const QString& path) {
  if (!model_.Load(path)) {
    FileStatus->setText(tr("Es wird noch eine Aufnahme ausgewertet."));
    return;
  }
  OpenButton->setEnabled(false);
  FileStatus->setText(tr("%1 wird ausgewertet …").arg(NameOf(path)));
}

void TAnalysisWindow::LoadFinished(const analysis::LoadedRecording& loaded) {
  using Outcome = analysis::LoadedRecording::Outcome;
  OpenButton->setEnabled(true);
  QString message;
  switch (loaded.outcome) {
    case Outcome::Unreadable:
      message = analysis::AnalysisTexts::ReadError(loaded.readError, loaded.file);
      break;
    case Outcome::UnusableRate:
      message = tr("Die Aufnahme %1 hat eine Abtastrate, bei der nicht gemessen werden kann.")
                    .arg(loaded.file);
      break;
    case Outcome::NoClick:
      message = tr("In der Aufnahme %1 ist kein Klick zu finden.").arg(loaded.file);
      break;
    case Outcome::Loaded:
      message = tr("%1: %2 Klicks gefunden, %3 davon gültig.")
                    .arg(loaded.file)
                    .arg(loaded.analysis.transients.size())
                    .arg(loaded.analysis.accepted);
      break;
  }
  FileStatus->setText(message);
  emit AnalysisDone(message);
}

void TAnalysisWindow::StepClick(int step) {
  model_.StepClick(step);
}

void TAnalysisWindow::ShowLive() {
  model_.ShowLive();
}

// ---- The raw recording ----------------------------------------------------------------

void TAnalysisWindow::ToggleRawRecording() {
  if (!rawPath_.isEmpty()) {
    StopRawRecording();
    return;
  }
  if (!model_.Running()) {
    RecordStatus->setText(
        tr("Die Rohaufnahme läuft nur während einer Messung: drücken Sie zuerst Start."));
    return;
  }
  const QString path = ChooseSaveFile(tr("Rohaufnahme speichern"),
                                      QStringLiteral("rohaufnahme.wav"), tr("WAV-Dateien (*.wav)"));
  if (!path.isEmpty()) StartRawRecording(path);
}

bool TAnalysisWindow::StartRawRecording(const QString& path) {
  MeasurementRun* run = model_.Run();
  if (!rawPath_.isEmpty() || !run) return false;
  std::string error;
  if (!run->Recording().Start(path.toStdString(), run->SampleRate(), &error, writerLimits_)) {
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
  MeasurementRun* run = model_.Run();
  if (run) run->Recording().Stop();
  const soundfile::WriterStatus status =
      run ? run->Recording().Status() : soundfile::WriterStatus{};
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
            .arg(analysis::ShowNumber(Seconds(status.framesWritten, Live().SampleRate()), 1)));
  }
}

void TAnalysisWindow::ShowRecordingStatus() {
  if (rawPath_.isEmpty() || !model_.Run()) return;
  const soundfile::WriterStatus status = model_.Run()->Recording().Status();
  if (status.failed) {
    RecordStatus->setText(tr("Die Rohaufnahme ist abgebrochen (%1). Die Messung läuft weiter.")
                              .arg(QString::fromStdString(status.error)));
  } else {
    RecordStatus->setText(
        tr("Rohaufnahme läuft: %1 s in %2.")
            .arg(analysis::ShowNumber(Seconds(status.framesFed, Live().SampleRate()), 1))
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
  const analysis::SeriesModel& series = model_.Series();
  if (series.Points().empty()) {
    FileStatus->setText(tr("Die Reihe ist leer; es gibt nichts zu exportieren."));
    return;
  }
  const QString path =
      ChooseSaveFile(tr("Reihe als CSV speichern"), QStringLiteral("reihe.csv"), tr("CSV (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  const bool ok = WriteText(path, report::SeriesCsv(series.Points(), series.Fit()), &error);
  ReportExport(ok, path, error);
}

void TAnalysisWindow::SaveLabReport() {
  const analysis::SeriesModel& series = model_.Series();
  if (series.Points().empty()) {
    FileStatus->setText(tr("Die Reihe ist leer; es gibt noch kein Protokoll."));
    return;
  }
  const QString path =
      ChooseSaveFile(tr("Protokoll speichern"), QStringLiteral("protokoll.pdf"), tr("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  analysis::LabReportInput input;
  input.points = series.Points();
  input.conditions.temperatureC = Result->Temperature->Value();
  input.conditions.humidityPercent = Result->Humidity->Value();
  if (deviceNames_) std::tie(input.inputDevice, input.outputDevice) = deviceNames_();
  input.sampleRate = model_.Live().SampleRate();
  input.date = QDate::currentDate();
  input.warnings = analysis::AnalysisTexts::Warnings(model_.Live().Summary().warnings);
  const analysis::ClickTrace& click = CurrentTrace();
  if (click.Frames() > 0) input.click = click;
  QString error;
  ReportExport(analysis::WriteLabReport(path, input, &error), path, error);
}

void TAnalysisWindow::ExportTraceCsv() {
  const analysis::ClickTrace& trace = CurrentTrace();
  if (trace.Frames() == 0) {
    FileStatus->setText(tr("Es ist noch kein Puffer aufgenommen; es gibt nichts zu exportieren."));
    return;
  }
  const QString path = ChooseSaveFile(
      tr("Puffer als CSV speichern"),
      model_.ShowingRecording() ? QStringLiteral("klick.csv") : QStringLiteral("puffer.csv"),
      tr("CSV (*.csv)"));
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

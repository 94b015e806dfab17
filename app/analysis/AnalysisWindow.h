// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window ("Auswertung"): beside the measurement window it shows
// what the measurement engine makes of every recorded buffer (the result, the
// verdict and what to do about it, a zoom on the arrivals, the levels), the
// distance series, a projector view, the export of tables and pictures, the
// analysis of a recording from a file and the raw recording of a measurement.
//
// The measurement window knows nothing of it: it observes the measurement run
// (ObserveRun), which says when a run starts and stops and hands over every
// recorded buffer with the engine's reading after the measurement window has
// plotted it. A buffer costs a copy here; everything that draws runs at most
// every 200 ms from a timer, and only while the window (or the projector
// view) is shown.
//
// Everything here runs on the GUI thread.
#pragma once

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "app/analysis/Plots.h"
#include "app/analysis/ResultPanel.h"
#include "app/analysis/SeriesPanel.h"
#include "app/analysis/model/AnalysisModel.h"
#include "app/analysis/model/ClickTrace.h"
#include "app/analysis/model/LiveRun.h"
#include "app/analysis/model/RecordingClicks.h"
#include "platform/soundfile/RecordingWriter.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TLevelMeters;
class TPaintBox;
class TGuideWindow;
class TProjectorView;
class TSeriesPanel;
class TSteadyLabel;
class MeasurementRun;

namespace analysis {
class FileDialogs;
}

class TAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TAnalysisWindow(QWidget* parent = nullptr);
  ~TAnalysisWindow() override;

  // ---- The run it shows ---------------------------------------------------------------
  // Shows `run` from now on: its readings, statistics and raw recording. The
  // run outlives the window or is destroyed with its connections first.
  void ObserveRun(MeasurementRun& run);
  bool Running() const { return model_.Running(); }
  // What the window shows.
  const analysis::AnalysisModel& Model() const { return model_; }

  // ---- What the program provides ----------------------------------------------------
  // The file dialogs (the system's by default).
  void SetFileDialogs(std::unique_ptr<analysis::FileDialogs> dialogs);
  // A picture of the measurement window, for the export.
  void SetMeasurementPicture(std::function<QImage()> picture);
  // The names of the recording and the playback device, for the lab report.
  void SetDeviceNames(std::function<std::pair<QString, QString>()> names);
  // The device settings dialog; its button shows only once this is set.
  void SetAudioSettings(std::function<void(QWidget* parent)> open);
  // Limits of the raw recordings started from now on.
  void SetRecordingLimits(const soundfile::WriterLimits& limits) { writerLimits_ = limits; }

  // ---- Actions, as the buttons and keys run them ------------------------------------
  // Draws everything now instead of at the next tick of the refresh timer.
  void RefreshNow();
  void ShowProjector();
  void ResetStatistics();
  // Asks for a recording, which the model analyses on a worker thread; the
  // result shows when the analysis is done (AnalysisDone).
  void OpenRecording();
  void OpenRecordingFile(const QString& path);
  void ShowLive();
  void StepClick(int step);
  // Starts the raw recording into a file asked for, or ends it.
  void ToggleRawRecording();
  bool StartRawRecording(const QString& path);
  // Ends the raw recording running, if any, and says what it wrote.
  void StopRawRecording();
  // Exports; each asks for a file name and says beside the export button what
  // it wrote or why it could not.
  void ExportSeriesCsv();
  void ExportTraceCsv();
  void ExportZoomPng();
  void ExportSeriesPng();
  void ExportMeasurementPng();
  // Asks for a PDF file and writes the lab report on the series into it.
  void SaveLabReport();
  // The guide (F1), from its beginning; it stays open beside the window and
  // offers the about box (version and licence).
  void ShowGuide();

  // ---- The controls -----------------------------------------------------------------
  QLabel* BenchNotice = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* RecordButton = nullptr;
  TSteadyLabel* RecordStatus = nullptr;
  QToolButton* ExportButton = nullptr;
  QLabel* FileStatus = nullptr;  // what was opened or saved, or why not
  QPushButton* ProjectorButton = nullptr;
  QPushButton* AudioButton = nullptr;
  QToolButton* HelpButton = nullptr;
  QTabWidget* Tabs = nullptr;
  TLevelMeters* Meters = nullptr;
  TResultPanel* Result = nullptr;
  QLabel* Verdict = nullptr;
  QLabel* Warnings = nullptr;
  QLabel* ZoomCaption = nullptr;
  QToolButton* PreviousClick = nullptr;
  QToolButton* NextClick = nullptr;
  QPushButton* LiveButton = nullptr;
  TPaintBox* Zoom = nullptr;
  TSeriesPanel* Series = nullptr;
  TProjectorView* Projector = nullptr;

  // Shortcuts to what the window shows.
  const analysis::LiveRun& Live() const { return model_.Live(); }
  bool ShowingRecording() const { return model_.ShowingRecording(); }
  const measure::RecordingAnalysis* Recording() const;
  bool LoadingRecording() const { return model_.Loading(); }
  int CurrentClick() const { return model_.CurrentClick(); }
  const analysis::ClickTrace& Trace() const { return trace_; }

 signals:
  // A recording asked for has been analysed (or refused); `message` says which.
  void AnalysisDone(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The model's signals.
  void RunStarted();
  void RunStopped();
  void ShowSource();
  void LoadFinished(const analysis::LoadedRecording& loaded);

  void BuildControls();
  QWidget* BuildTopBar();
  QWidget* BuildMeasurementTab();
  void ScheduleRefresh();
  void ShowAdvice();
  // The run's or the recording's warnings, and the speed of sound's when it lies far off.
  void ShowWarnings(QStringList warnings);
  void ShowZoom();
  // The trace the zoom shows, taken anew from the live run when a buffer came
  // since it was last taken.
  const analysis::ClickTrace& CurrentTrace();
  void ShowRecordingStatus();
  void ShowProjectorReading();
  void ShowBenchNotice();
  analysis::PointTime CurrentTime(measure::PointKind kind) const;
  // The file to write (empty when cancelled), from the dialog with the last folder.
  QString ChooseSaveFile(const QString& caption, const QString& name, const QString& filter);
  void ReportExport(bool ok, const QString& path, const QString& error);
  bool WriteText(const QString& path, const std::string& text, QString* error);
  bool WritePicture(const QString& path, const QImage& picture, QString* error);
  // Asks for a PNG file (`caption`, suggesting `name`), then takes the picture
  // and writes it, and says beside the export button how it went.
  void ExportPng(const QString& caption, const QString& name,
                 const std::function<QImage()>& picture);

  analysis::AnalysisModel model_;
  bool traceStale_ = true;  // a buffer came since the trace was taken
  analysis::ClickTrace trace_;
  analysis::ZoomPicture zoomPicture_;
  QTimer refresh_;

  soundfile::WriterLimits writerLimits_;
  QString rawPath_;  // of the raw recording started from here

  std::unique_ptr<analysis::FileDialogs> dialogs_;
  std::function<QImage()> measurementPicture_;
  std::function<std::pair<QString, QString>()> deviceNames_;
  TGuideWindow* guide_ = nullptr;  // a child window, made when first shown
};

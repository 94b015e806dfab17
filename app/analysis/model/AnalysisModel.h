// SPDX-License-Identifier: GPL-3.0-or-later
// What the analysis window shows, apart from its widgets: the measurement run
// it observes (its figures, last buffer and levels), or a recording loaded from
// a file with the click chosen in it; and the distance series, which the run
// feeds. The widgets read it and redraw on its
// signals; nothing here draws or says anything in words.
//
// A recording is read and searched on a worker thread (QtConcurrent) that
// holds nothing of the model's; the watcher that takes its result is owned
// here, and the result is dropped if the model goes first.
//
// GUI thread (the worker only runs the pure load).
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "app/analysis/model/LiveRun.h"
#include "app/analysis/model/ResultData.h"
#include "app/analysis/model/SeriesModel.h"
#include "app/run/MeasurementRun.h"
#include "measure/Transients.h"
#include "platform/soundfile/SoundFile.h"

namespace analysis {

// A recording read from a file and what was found in it.
struct LoadedRecording {
  enum class Outcome { Loaded, Unreadable, UnusableRate, NoClick };
  QString file;  // the file's name, without its folder
  Outcome outcome = Outcome::Loaded;
  soundfile::ReadError readError = soundfile::ReadError::None;
  std::shared_ptr<const soundfile::Recording> samples;
  measure::RecordingAnalysis analysis;
};

// Reads the file at `path` and looks for its clicks. Any thread.
LoadedRecording LoadRecording(const QString& path);

class AnalysisModel : public QObject {
  Q_OBJECT
 public:
  explicit AnalysisModel(QObject* parent = nullptr);
  ~AnalysisModel() override;

  // ---- The live run ---------------------------------------------------------
  // Shows `run` from now on. The run outlives the model or is destroyed with
  // its connections first.
  void ObserveRun(MeasurementRun& run);
  MeasurementRun* Run() const { return run_; }
  bool Running() const { return running_; }
  bool OnTheBench() const;
  const LiveRun& Live() const { return live_; }
  void ResetStatistics();

  // ---- A recording from a file ------------------------------------------------
  // Starts loading `path` on a worker thread; false while a load runs.
  bool Load(const QString& path);
  bool Loading() const { return loading_; }
  bool ShowingRecording() const { return recording_.has_value(); }
  const LoadedRecording* Recording() const { return recording_ ? &*recording_ : nullptr; }
  int CurrentClick() const { return click_; }
  // Moves the click shown by `step`, within the recording's clicks.
  void StepClick(int step);
  // Shows the live run again instead of the recording.
  void ShowLive();

  // The figures shown: the recording's, or the live run's.
  ResultData CurrentResult() const;

  // ---- The distance series ----------------------------------------------------
  SeriesModel& Series() { return series_; }
  const SeriesModel& Series() const { return series_; }

 signals:
  void RunStarted();
  void BufferAnalysed();
  void RunStopped();
  // A load has ended; `loaded` says how (shown only when Outcome::Loaded).
  void LoadFinished(const analysis::LoadedRecording& loaded);
  // What is shown has changed otherwise: the source, the click, a reset.
  void Changed();

 private:
  void TakeLoaded();

  QPointer<MeasurementRun> run_;
  LiveRun live_;
  bool running_ = false;
  std::optional<LoadedRecording> recording_;
  int click_ = 0;
  bool loading_ = false;
  QFutureWatcher<LoadedRecording> watcher_;
  SeriesModel series_;
};

}  // namespace analysis

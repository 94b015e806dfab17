// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/model/AnalysisModel.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "app/analysis/model/RecordingClicks.h"
#include "app/run/MeasurementRun.h"

namespace analysis {

LoadedRecording LoadRecording(const QString& path) {
  LoadedRecording loaded;
  loaded.file = QFileInfo(path).fileName();
  soundfile::ReadResult read = soundfile::ReadRecording(path.toStdString());
  if (!read.Ok()) {
    loaded.outcome = LoadedRecording::Outcome::Unreadable;
    loaded.readError = read.error;
    return loaded;
  }
  loaded.analysis = AnalyseClicks(read.recording);
  loaded.samples = std::make_shared<const soundfile::Recording>(std::move(read.recording));
  if (!loaded.analysis.usable) {
    loaded.outcome = LoadedRecording::Outcome::UnusableRate;
  } else if (loaded.analysis.transients.empty()) {
    loaded.outcome = LoadedRecording::Outcome::NoClick;
  }
  return loaded;
}

AnalysisModel::AnalysisModel(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<LoadedRecording>::finished, this, &AnalysisModel::TakeLoaded);
}

// A load still running finishes on its worker, which holds nothing of the
// model's; its result is dropped with the watcher.
AnalysisModel::~AnalysisModel() = default;

void AnalysisModel::ObserveRun(MeasurementRun& run) {
  if (run_) run_->disconnect(this);
  run_ = &run;
  live_.Observe(&run);
  connect(&run, &MeasurementRun::Started, this, [this](int rate) {
    running_ = true;
    live_.Start(rate);
    // A new run is what is shown, whatever was shown before.
    recording_.reset();
    series_.RunStarted();
    emit RunStarted();
  });
  connect(&run, &MeasurementRun::BufferAnalysed, this,
          [this](const measure::ClickReading& reading, const int16_t* samples, int64_t frames) {
            live_.Feed(samples, frames);
            series_.Take(reading);
            emit BufferAnalysed();
          });
  connect(&run, &MeasurementRun::Stopped, this, [this] {
    if (!running_) return;
    running_ = false;
    live_.ClearLevels();
    series_.RunStopped();
    emit RunStopped();
  });
  connect(&run, &MeasurementRun::SummaryChanged, this, &AnalysisModel::Changed);
  if (run.Running()) {
    running_ = true;
    live_.Start(run.SampleRate());
    series_.RunStarted();
  }
  emit Changed();
}

bool AnalysisModel::OnTheBench() const {
  return run_ && run_->OnTheBench();
}

void AnalysisModel::ResetStatistics() {
  if (run_) run_->ResetStatistics();
}

bool AnalysisModel::Load(const QString& path) {
  if (loading_) return false;
  loading_ = true;
  watcher_.setFuture(QtConcurrent::run([path] { return LoadRecording(path); }));
  return true;
}

void AnalysisModel::TakeLoaded() {
  if (!loading_) return;
  loading_ = false;
  LoadedRecording loaded = watcher_.result();
  if (loaded.outcome == LoadedRecording::Outcome::Loaded) {
    recording_ = loaded;
    click_ = 0;
  }
  emit LoadFinished(loaded);
  emit Changed();
}

void AnalysisModel::StepClick(int step) {
  if (!recording_) return;
  const int count = static_cast<int>(recording_->analysis.transients.size());
  click_ = std::clamp(click_ + step, 0, std::max(count - 1, 0));
  emit Changed();
}

void AnalysisModel::ShowLive() {
  recording_.reset();
  emit Changed();
}

ResultData AnalysisModel::CurrentResult() const {
  ResultData data;
  if (recording_) {
    const measure::RecordingAnalysis& found = recording_->analysis;
    data.fromRecording = true;
    data.delay = found.delay;
    data.accepted = found.accepted;
    data.rejected = found.rejected;
    return data;
  }
  const measure::RunSummary& summary = live_.Summary();
  data.left = summary.left;
  data.right = summary.right;
  data.delay = summary.delay;
  data.accepted = summary.accepted;
  data.rejected = summary.rejected;
  return data;
}

}  // namespace analysis

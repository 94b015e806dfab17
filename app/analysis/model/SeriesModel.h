// SPDX-License-Identifier: GPL-3.0-or-later
// The distance series the analysis window shows: its entries (points taken by
// hand, distances planned and the points measured at them), the line fitted
// through the points, and the series assistant that measures a planned series
// from the live run, with the input check it says first. Views and reports
// read it and follow its signals; nothing here draws or says anything in words.
//
// The AnalysisModel that observes the run hands over what the run says
// (RunStarted, Take, RunStopped).
//
// GUI thread.
#pragma once

#include <QObject>
#include <vector>

#include "measure/Engine.h"
#include "measure/InputCheck.h"
#include "measure/SeriesAssistant.h"

namespace analysis {

class SeriesModel : public QObject {
  Q_OBJECT
 public:
  explicit SeriesModel(QObject* parent = nullptr);

  // ---- The series -----------------------------------------------------------------
  const measure::PlannedSeries& Entries() const { return assistant_.Series(); }
  // The measured points in the order of their entries, and the line through them.
  const std::vector<measure::SeriesPoint>& Points() const { return Entries().Points(); }
  const measure::SeriesFit& Fit() const { return fit_; }
  // A point taken by hand, appended.
  void Add(const measure::SeriesPoint& point);
  // False when there is no such entry.
  bool Remove(int entry);
  // Entry `entry` is measured again by the assistant; false when the assistant
  // does not run or the entry holds no value.
  bool Repeat(int entry);
  // Every entry removed; the assistant stops.
  void Clear();

  // ---- The assistant --------------------------------------------------------------
  // Starts measuring `plan` (status kOk) with the inputs connected as `setup`;
  // the input check is made first. False for a plan that is not kOk.
  bool StartAssistant(const measure::DistancePlan& plan, measure::InputSetup setup,
                      const measure::AssistantLimits& limits);
  // Stops the assistant; the distances not measured are dropped.
  void StopAssistant();
  measure::StoreOutcome StoreNow();
  bool Assisting() const { return assistant_.Active(); }
  measure::AssistantStatus Status() const { return assistant_.Status(); }
  const measure::InputCheck& Check() const { return check_; }
  // Whether the run measures: the assistant waits for it otherwise.
  bool RunRunning() const { return running_; }

  // ---- What the observed run says -------------------------------------------------
  void RunStarted();
  // One buffer's reading: to the input check until it is complete, then to the
  // assistant.
  void Take(const measure::ClickReading& reading);
  void RunStopped();

 signals:
  // The entries, and with them the points and the fit, changed.
  void Changed();
  // What the assistant or the input check says changed.
  void AssistantChanged();

 private:
  // The time the series is of: the delay from the reference channel to the
  // microphone (the L->R delay unless the reference is on the right).
  double SeriesTime(const measure::ClickReading& reading) const;
  void Refit();

  measure::SeriesAssistant assistant_;
  measure::InputCheck check_;
  measure::SeriesFit fit_;
  bool running_ = false;
};

}  // namespace analysis

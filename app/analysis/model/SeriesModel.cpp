// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/model/SeriesModel.h"

namespace analysis {

// Wraps the series assistant, which holds the entries, and keeps a fitted line in step with them.
// Methods that alter entries call Refit, which emits Changed, before they emit AssistantChanged,
// so listeners to the second signal already find the new fit. Readings count only while the
// assistant is active, and go to the input check until that is complete.
SeriesModel::SeriesModel(QObject* parent) : QObject(parent) {
  Refit();
}

void SeriesModel::Add(const measure::SeriesPoint& point) {
  assistant_.AddMeasured(point);
  Refit();
}

bool SeriesModel::Remove(int entry) {
  if (!assistant_.Remove(entry)) return false;
  Refit();
  emit AssistantChanged();
  return true;
}

bool SeriesModel::Repeat(int entry) {
  if (!Assisting() || !assistant_.Repeat(entry)) return false;
  Refit();
  emit AssistantChanged();
  return true;
}

void SeriesModel::Clear() {
  assistant_.Clear();
  Refit();
  emit AssistantChanged();
}

bool SeriesModel::StartAssistant(const measure::DistancePlan& plan, measure::InputSetup setup,
                                 const measure::AssistantLimits& limits) {
  if (!assistant_.Start(plan, limits)) return false;
  // Replaced only once the plan is accepted, so a refused start leaves the earlier check as it
  // was.
  check_ = measure::InputCheck(setup);
  Refit();
  emit AssistantChanged();
  return true;
}

void SeriesModel::StopAssistant() {
  assistant_.Stop();
  Refit();
  emit AssistantChanged();
}

measure::StoreOutcome SeriesModel::StoreNow() {
  const measure::StoreOutcome outcome = assistant_.StoreNow();
  if (outcome == measure::StoreOutcome::kStored) Refit();
  emit AssistantChanged();
  return outcome;
}

void SeriesModel::RunStarted() {
  running_ = true;
  // Each run has to pass the input check again before its readings are stored.
  check_.Restart();
  emit AssistantChanged();
}

void SeriesModel::Take(const measure::ClickReading& reading) {
  if (!Assisting()) return;
  if (!check_.Complete()) {
    check_.Feed(reading);
    emit AssistantChanged();
    // The reading that completes the check is not measured as well; the assistant gets the next
    // one.
    return;
  }
  bool stored = false;
  // An accepted verdict without a valid delay counts as rejected.
  if (reading.verdict == measure::Verdict::kAccepted && reading.delayValid) {
    stored = assistant_.Feed(SeriesTime(reading));
  } else {
    assistant_.FeedRejected();
  }
  if (stored) Refit();
  emit AssistantChanged();
}

void SeriesModel::RunStopped() {
  running_ = false;
  assistant_.RunStopped();
  emit AssistantChanged();
}

double SeriesModel::SeriesTime(const measure::ClickReading& reading) const {
  // With the reference on the right, an L->R delay of -1.3 ms becomes a series time of 1.3 ms.
  return check_.ReferenceChannel() == 1 ? -reading.delayMs : reading.delayMs;
}

void SeriesModel::Refit() {
  fit_ = measure::FitSeries(Points());
  emit Changed();
}

}  // namespace analysis

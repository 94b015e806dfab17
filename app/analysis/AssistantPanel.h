// SPDX-License-Identifier: GPL-3.0-or-later
// The series assistant's part of the Reihe tab: the planned series (from, to
// and step, or a list of distances), how the inputs are connected (A: two
// microphones, B: a microphone and the loudspeaker's signal as reference), when
// a point is measured enough, the buttons that start the series, store a point
// now and stop; and above all what the assistant says: the input check, then
// in large type what to do now. It shows the series model and acts on it; what
// the assistant says with every click shows with the window's refresh.
//
// GUI thread.
#pragma once

#include <QWidget>
#include <optional>

#include "app/analysis/model/SeriesModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TNumberField;

class TAssistantPanel : public QWidget {
  Q_OBJECT
 public:
  // `model` outlives the panel.
  explicit TAssistantPanel(analysis::SeriesModel& model, QWidget* parent = nullptr);

  TNumberField* From = nullptr;
  TNumberField* To = nullptr;
  TNumberField* Step = nullptr;
  QLineEdit* List = nullptr;            // distances one after another; used instead of the range
  QComboBox* Setup = nullptr;           // the data of each entry is a measure::InputSetup
  TNumberField* TargetError = nullptr;  // µs
  QSpinBox* MaxClicks = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* StoreNowButton = nullptr;
  QPushButton* StopButton = nullptr;
  QLabel* Check = nullptr;        // the input check's sentences
  QLabel* Instruction = nullptr;  // what to do now, in large type
  QLabel* Hint = nullptr;         // how to go on where the assistant cannot see it
  QLabel* Message = nullptr;      // why the last button did nothing

  // Shows what the assistant says now if it said anything new since it was
  // last shown: the window calls it with its refresh, at most every 200 ms,
  // not with every click.
  void Refresh();

  // The buttons' actions.
  void StartSeries();
  void StoreNow();
  void StopSeries();

 private:
  QLayout* BuildPlanRows();
  QLayout* BuildButtons();
  QWidget* BuildSays();
  // The plan typed in, or nothing with the reason shown.
  std::optional<measure::DistancePlan> ReadPlan();
  std::optional<measure::AssistantLimits> ReadLimits();
  void SayWhy(const QString& why);
  // What the model's assistant and input check say now.
  void ShowAssistant();

  analysis::SeriesModel& model_;
  bool stale_ = true;  // the model said something new since it was shown
};

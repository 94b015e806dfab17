// SPDX-License-Identifier: GPL-3.0-or-later
// The result of a run or of a recording: the arrival times, the L->R delay with
// its standard error, the inputs for the distance difference, its uncertainty,
// the air temperature and the relative humidity, the speed of sound with its
// uncertainty, the value expected in that air and the deviation from it, and the
// button that resets the statistics.
//
// GUI thread.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "app/analysis/UserNumber.h"
#include "app/analysis/model/ResultData.h"
#include "measure/Measure.h"

class TSteadyLabel;
class QPushButton;
class TNumberField;

namespace analysis {

// The speed of sound from a result and the inputs, and how it compares.
struct SpeedResult {
  bool distanceSet = false;  // a distance difference is typed and accepted
  bool inputsRefused = false;
  measure::Speed speed;
  measure::Expectation expected;
  bool airSet = false;  // temperature and humidity typed and accepted
  measure::Air air;
};

}  // namespace analysis

class TResultPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TResultPanel(QWidget* parent = nullptr);

  TSteadyLabel* Arrivals = nullptr;
  TSteadyLabel* Delay = nullptr;
  TNumberField* Distance = nullptr;             // Δd: right microphone's distance minus the left's
  TNumberField* DistanceUncertainty = nullptr;  // u(Δd)
  TNumberField* Temperature = nullptr;
  TNumberField* Humidity = nullptr;  // relative, %
  TSteadyLabel* Speed = nullptr;
  TSteadyLabel* Expected = nullptr;
  QPushButton* ResetButton = nullptr;

  void Show(const analysis::ResultData& data);
  const analysis::ResultData& Shown() const { return data_; }
  // The speed of sound from the result shown and the inputs.
  analysis::SpeedResult SpeedNow() const;
  // "1,45696 ± 0,00001 ms" for the delay shown and "343,2 ± 0,7 m/s" for the
  // speed, in parts; empty without one.
  analysis::ShownValue DelayParts() const;
  analysis::ShownValue SpeedParts() const;
  QString DelayText() const { return DelayParts().Joined(); }
  QString SpeedText() const { return SpeedParts().Joined(); }

 signals:
  void InputsChanged();
  void ResetClicked();

 private:
  void ShowSpeed();

  analysis::ResultData data_;
};

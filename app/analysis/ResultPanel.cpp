// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/ResultPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/analysis/NumberField.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/UserNumber.h"
#include "app/texts/Texts.h"

namespace {

using analysis::ShowNumber;

// Sensible inputs: microphones up to 20 m apart, a distance known to 1 m at
// worst, air from -30 to 50 °C, any relative humidity.
constexpr analysis::NumberRange kDistanceRange{-20.0, 20.0, 0.45};
// The third number is the range's example; the one for the distance becomes that field's
// placeholder.
constexpr analysis::NumberRange kUncertaintyRange{0.0, 1.0, 0.002};
constexpr analysis::NumberRange kTemperatureRange{-30.0, 50.0, 21.5};
constexpr analysis::NumberRange kHumidityRange{measure::kMinHumidityPercent,
                                               measure::kMaxHumidityPercent, 45};
constexpr int kMsDecimals = 4;  // shown while there is no spread to size them by

TSteadyLabel* Bold(TSteadyLabel* label) {
  label->setBold(true);
  return label;
}

}  // namespace

TResultPanel::TResultPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  Arrivals = new TSteadyLabel(this);
  Delay = Bold(new TSteadyLabel(this, 2));
  layout->addWidget(Arrivals);
  layout->addWidget(Delay);

  auto* inputs = new QGridLayout;
  inputs->setHorizontalSpacing(6);
  inputs->setVerticalSpacing(2);
  Distance = new TNumberField(kDistanceRange, QStringLiteral("m"), this);
  DistanceUncertainty = new TNumberField(kUncertaintyRange, QStringLiteral("m"), this);
  Temperature = new TNumberField(kTemperatureRange, QStringLiteral("°C"), this);
  Humidity = new TNumberField(kHumidityRange, QStringLiteral("%"), this);
  Distance->setObjectName(QStringLiteral("Distance"));
  DistanceUncertainty->setObjectName(QStringLiteral("DistanceUncertainty"));
  Temperature->setObjectName(QStringLiteral("Temperature"));
  Humidity->setObjectName(QStringLiteral("Humidity"));
  const struct {
    QString caption;
    TNumberField* field;
  } rows[] = {
      {tr("Δd (rechts − links):"), Distance},
      {tr("Unsicherheit von Δd:"), DistanceUncertainty},
      {tr("Lufttemperatur:"), Temperature},
      {tr("Relative Luftfeuchte:"), Humidity},
  };
  int row = 0;
  for (const auto& r : rows) {
    auto* caption = new QLabel(r.caption, this);
    // The captions carry no keyboard shortcut; the buddy still tells screen readers which field a
    // caption belongs to.
    caption->setBuddy(r.field->Edit);
    inputs->addWidget(caption, row, 0);
    inputs->addWidget(r.field, row, 1);
    // One handler serves all four fields. The labels are brought up to date first, so that
    // listeners to InputsChanged find the panel showing the new inputs.
    connect(r.field, &TNumberField::Changed, this, [this] {
      ShowSpeed();
      emit InputsChanged();
    });
    ++row;
  }
  inputs->setColumnStretch(1, 1);
  layout->addLayout(inputs);

  // Created before the fields are given values below: a Changed from one of them runs ShowSpeed,
  // which writes to both of these labels.
  Speed = Bold(new TSteadyLabel(this, 2));
  Expected = new TSteadyLabel(this);
  layout->addWidget(Speed);
  layout->addWidget(Expected);
  // Only a placeholder, not a value: the panel starts without a distance, and ShowSpeed asks for
  // Δd until one is typed. The other three fields start with defaults.
  Distance->Edit->setPlaceholderText(ShowNumber(kDistanceRange.example, 2));
  DistanceUncertainty->SetValue(measure::kDefaultDistanceUncertainty, 3);
  Temperature->SetValue(measure::Air().temperatureC, 1);
  Humidity->SetValue(measure::kRoomHumidityPercent, 0);
  ResetButton = new QPushButton(tr("Statistik &zurücksetzen"), this);
  ResetButton->setObjectName(QStringLiteral("ResetButton"));
  layout->addWidget(ResetButton, 0, Qt::AlignLeft);
  layout->addStretch(1);
  connect(ResetButton, &QPushButton::clicked, this, &TResultPanel::ResetClicked);
  // Writes the first texts through the same path as later results. It has to come last, since Show
  // touches the labels, the fields and the button.
  Show(analysis::ResultData());
}

void TResultPanel::Show(const analysis::ResultData& data) {
  // Stored before any text is made, because DelayText and ShowSpeed read the result from the
  // member and not from the argument.
  data_ = data;
  ResetButton->setEnabled(!data.fromRecording);
  if (data.fromRecording) {
    Arrivals->setText(tr("Aufnahme: ohne Bezug zum Klick keine Ankunftszeiten"));
  } else if (data.left.valid || data.right.valid) {
    // One channel with an arrival is enough for this line; the other then shows a dash.
    Arrivals->setText(
        tr("Ankunft nach dem Klick: links %1, rechts %2")
            .arg(data.left.valid ? ShowNumber(data.left.mean, kMsDecimals) + QStringLiteral(" ms")
                                 : QStringLiteral("–"),
                 data.right.valid ? ShowNumber(data.right.mean, kMsDecimals) + QStringLiteral(" ms")
                                  : QStringLiteral("–")));
  } else {
    Arrivals->setText(tr("Ankunft nach dem Klick: noch keine"));
  }
  if (data.delay.valid) {
    Delay->setText(tr("Laufzeit L→R: %1 (n = %2, verworfen: %3)")
                       .arg(DelayText())
                       .arg(data.delay.n)
                       .arg(data.rejected));
  } else {
    Delay->setText(tr("Laufzeit L→R: noch kein gültiger Klick (verworfen: %1)").arg(data.rejected));
  }
  ShowSpeed();
}

analysis::ShownValue TResultPanel::DelayParts() const {
  if (!data_.delay.valid) return {};
  // Without a spread there is no standard error to show, so 0 is passed and kMsDecimals sets the
  // decimals.
  return analysis::ShowParts(data_.delay.mean, data_.delay.spread ? data_.delay.sem : 0.0,
                             QStringLiteral("ms"), kMsDecimals);
}

analysis::ShownValue TResultPanel::SpeedParts() const {
  const analysis::SpeedResult r = SpeedNow();
  if (!r.speed.valid) return {};
  return analysis::ShowParts(r.speed.value, r.speed.uncertainty, QStringLiteral("m/s"), 1);
}

// Computed afresh from the fields and the stored result on each call, so it cannot lag behind the
// inputs. The flags record why a speed is missing, and ShowSpeed picks its message by them.
analysis::SpeedResult TResultPanel::SpeedNow() const {
  analysis::SpeedResult r;
  r.inputsRefused = Distance->Refused() || DistanceUncertainty->Refused() ||
                    Temperature->Refused() || Humidity->Refused();
  const std::optional<double> distance = Distance->Value();
  r.distanceSet = distance.has_value();
  const std::optional<double> temperature = Temperature->Value();
  const std::optional<double> humidity = Humidity->Value();
  r.airSet = temperature.has_value() && humidity.has_value();
  // The zeros only fill the structure; r.air means something only while airSet is true.
  r.air.temperatureC = temperature.value_or(0.0);
  r.air.humidityPercent = humidity.value_or(0.0);
  // A refused entry in any field holds the speed back, even in the temperature or humidity, which
  // the speed itself does not use.
  if (r.distanceSet && data_.delay.valid && !r.inputsRefused) {
    // 0.5 m over 1.45696 ms comes to 343.2 m/s. An empty uncertainty field counts as the default
    // uncertainty, not as zero.
    r.speed = measure::SpeedFromDelay(
        *distance, data_.delay.mean, data_.delay.spread ? data_.delay.sem : 0.0,
        DistanceUncertainty->Value().value_or(measure::kDefaultDistanceUncertainty));
  }
  // Also called without a valid speed, so that the value expected in this air can be shown before
  // anything is measured; ShowSpeed reads the deviation only when the speed is valid.
  if (r.airSet) r.expected = measure::Compare(r.speed, r.air);
  return r;
}

void TResultPanel::ShowSpeed() {
  const analysis::SpeedResult r = SpeedNow();
  // The order of the tests decides which obstacle is named. Refused inputs come first, since a
  // refused distance also counts as not set and would otherwise be reported as missing.
  if (r.inputsRefused) {
    Speed->setText(tr("Schallgeschwindigkeit: bitte die Eingaben oben berichtigen."));
  } else if (!r.distanceSet) {
    Speed->setText(tr("Schallgeschwindigkeit: Δd eingeben."));
  } else if (!data_.delay.valid) {
    Speed->setText(tr("Schallgeschwindigkeit: noch keine gültige Laufzeit."));
  } else if (!r.speed.valid) {
    Speed->setText(analysis::AnalysisTexts::Speed(r.speed.status));
  } else {
    Speed->setText(tr("Schallgeschwindigkeit c = %1").arg(SpeedText()));
  }
  if (!r.airSet || !r.expected.valid) {
    // Cleared, or the expectation for the previous air would stay on screen beside the new inputs.
    Expected->setText(QString());
    return;
  }
  const QString expected =
      tr("Erwartet bei %1 °C und %2 % Luftfeuchte: %3 m/s")
          .arg(ShowNumber(r.air.temperatureC, 1), analysis::ShowShortest(r.air.humidityPercent),
               ShowNumber(r.expected.expected, 1));
  if (r.speed.valid) {
    // The plus is added by hand for a positive deviation, 0.42 becoming "+0,42"; a negative one
    // brings its own sign.
    Expected->setText(
        tr("%1; Abweichung %2 %")
            .arg(expected, (r.expected.deviationPercent > 0 ? QStringLiteral("+") : QString()) +
                               ShowNumber(r.expected.deviationPercent, 2)));
  } else {
    Expected->setText(expected);
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/AssistantPanel.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/analysis/AssistantTexts.h"
#include "app/analysis/NumberField.h"
#include "app/analysis/UserNumber.h"
#include "app/analysis/WrappingLabel.h"

namespace {

using analysis::AssistantTexts;

// Planned distances as the series takes them by hand, and a step of 1 mm at least.
constexpr analysis::NumberRange kPlanRange{-50.0, 50.0, 0.3};
constexpr analysis::NumberRange kStepRange{0.0, 50.0, 0.1};
constexpr analysis::NumberRange kTargetRange{0.0, 1000.0, 0.5};
constexpr int kMostClicks = 10000;
// The instruction is read from across the room.
constexpr double kInstructionScale = 1.5;

// A compact number field: its refusal is said by the button that reads it.
TNumberField* Field(const analysis::NumberRange& range, const QString& unit, const char* name,
                    QWidget* parent) {
  auto* field = new TNumberField(range, unit, parent);
  field->setObjectName(QString::fromLatin1(name));
  field->Message->hide();
  return field;
}

}  // namespace

TAssistantPanel::TAssistantPanel(analysis::SeriesModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addLayout(BuildPlanRows());
  layout->addLayout(BuildButtons());
  layout->addWidget(BuildSays(), 1);
  connect(&model_, &analysis::SeriesModel::AssistantChanged, this, [this] { stale_ = true; });
  ShowAssistant();
}

QLayout* TAssistantPanel::BuildPlanRows() {
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(2);
  From = Field(kPlanRange, QString(), "PlanFrom", this);
  To = Field(kPlanRange, QString(), "PlanTo", this);
  Step = Field(kStepRange, QStringLiteral("m"), "PlanStep", this);
  auto* range = new QHBoxLayout;
  range->addWidget(From);
  range->addSpacing(4);
  range->addWidget(new QLabel(tr("bis"), this));
  range->addWidget(To);
  range->addSpacing(4);
  range->addWidget(new QLabel(tr("Schritt"), this));
  range->addWidget(Step);
  range->addStretch(1);
  grid->addWidget(new QLabel(tr("Reihe von"), this), 0, 0);
  grid->addLayout(range, 0, 1);

  List = new QLineEdit(this);
  List->setObjectName(QStringLiteral("PlanList"));
  List->setPlaceholderText(tr("z. B. 0,1; 0,25; 0,4"));
  auto* listCaption = new QLabel(tr("oder L&iste"), this);
  listCaption->setBuddy(List);
  grid->addWidget(listCaption, 1, 0);
  grid->addWidget(List, 1, 1);

  Setup = new QComboBox(this);
  Setup->setObjectName(QStringLiteral("PlanSetup"));
  for (auto setup : {measure::InputSetup::kTwoMicrophones, measure::InputSetup::kReference})
    Setup->addItem(AssistantTexts::Setup(setup), static_cast<int>(setup));
  TargetError = Field(kTargetRange, QStringLiteral("µs"), "PlanTargetError", this);
  TargetError->SetValue(measure::AssistantLimits().targetStdErrorMs * 1000.0, 1);
  MaxClicks = new QSpinBox(this);
  MaxClicks->setObjectName(QStringLiteral("PlanMaxClicks"));
  MaxClicks->setRange(2, kMostClicks);
  MaxClicks->setValue(measure::AssistantLimits().maxClicks);
  auto* limits = new QHBoxLayout;
  limits->addWidget(Setup);
  limits->addSpacing(6);
  limits->addWidget(new QLabel(tr("Ziel"), this));
  limits->addWidget(TargetError);
  limits->addWidget(new QLabel(tr("max."), this));
  limits->addWidget(MaxClicks);
  limits->addStretch(1);
  grid->addWidget(new QLabel(tr("Aufbau"), this), 2, 0);
  grid->addLayout(limits, 2, 1);
  grid->setColumnStretch(1, 1);
  return grid;
}

QLayout* TAssistantPanel::BuildButtons() {
  auto* row = new QHBoxLayout;
  StartButton = new QPushButton(tr("Reihe starte&n"), this);
  StoreNowButton = new QPushButton(tr("Punkt &jetzt speichern"), this);
  StopButton = new QPushButton(tr("Assistent been&den"), this);
  StartButton->setObjectName(QStringLiteral("StartSeries"));
  StoreNowButton->setObjectName(QStringLiteral("StoreNow"));
  StopButton->setObjectName(QStringLiteral("StopSeries"));
  for (QPushButton* button : {StartButton, StoreNowButton, StopButton}) row->addWidget(button);
  row->addStretch(1);
  connect(StartButton, &QPushButton::clicked, this, [this] { StartSeries(); });
  connect(StoreNowButton, &QPushButton::clicked, this, [this] { StoreNow(); });
  connect(StopButton, &QPushButton::clicked, this, [this] { StopSeries(); });
  return row;
}

QWidget* TAssistantPanel::BuildSays() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 2, 0, 0);
  column->setSpacing(2);
  Message = WrappingLabel(box, "AssistantMessage");
  Message->setStyleSheet(QStringLiteral("color: #b00000"));
  Check = WrappingLabel(box, "InputCheck");
  Instruction = WrappingLabel(box, "Instruction");
  QFont large = Instruction->font();
  if (large.pixelSize() > 0) {
    large.setPixelSize(int(large.pixelSize() * kInstructionScale + 0.5));
  } else {
    large.setPointSizeF(large.pointSizeF() * kInstructionScale);
  }
  large.setBold(true);
  Instruction->setFont(large);
  Hint = WrappingLabel(box, "AssistantHint");
  Hint->setStyleSheet(QStringLiteral("color: #505050"));
  Message->hide();
  column->addWidget(Message);
  column->addWidget(Check);
  column->addWidget(Instruction);
  column->addWidget(Hint);
  column->addStretch(1);
  return box;
}

// The message takes room only while it says something.
void TAssistantPanel::SayWhy(const QString& why) {
  Message->setText(why);
  Message->setVisible(!why.isEmpty());
}

void TAssistantPanel::StartSeries() {
  const std::optional<measure::DistancePlan> plan = ReadPlan();
  if (!plan) return;
  const std::optional<measure::AssistantLimits> limits = ReadLimits();
  if (!limits) return;
  const auto setup = static_cast<measure::InputSetup>(Setup->currentData().toInt());
  SayWhy(QString());
  model_.StartAssistant(*plan, setup, *limits);
  ShowAssistant();
}

void TAssistantPanel::Refresh() {
  if (stale_) ShowAssistant();
}

void TAssistantPanel::StoreNow() {
  SayWhy(AssistantTexts::StoreRefusal(model_.StoreNow()));
  ShowAssistant();
}

void TAssistantPanel::StopSeries() {
  SayWhy(QString());
  model_.StopAssistant();
  ShowAssistant();
}

std::optional<measure::DistancePlan> TAssistantPanel::ReadPlan() {
  measure::DistancePlan plan;
  const analysis::UserNumbers list = analysis::ReadUserNumbers(List->text(), kPlanRange);
  if (list.status == analysis::NumberStatus::kOk) {
    plan = measure::PlanList(list.values);
  } else if (list.status != analysis::NumberStatus::kEmpty) {
    SayWhy(AssistantTexts::ListRefusal(list, kPlanRange));
    return std::nullopt;
  } else {
    for (const TNumberField* field : {From, To, Step}) {
      if (field->Refused()) {
        SayWhy(field->Message->text());
        return std::nullopt;
      }
    }
    if (!From->Value() || !To->Value() || !Step->Value()) {
      SayWhy(AssistantTexts::RangeMissing());
      return std::nullopt;
    }
    plan = measure::PlanRange(*From->Value(), *To->Value(), *Step->Value());
  }
  if (plan.status != measure::PlanStatus::kOk) {
    SayWhy(AssistantTexts::PlanRefusal(plan.status));
    return std::nullopt;
  }
  return plan;
}

std::optional<measure::AssistantLimits> TAssistantPanel::ReadLimits() {
  const std::optional<double> target = TargetError->Value();
  if (!target) {
    SayWhy(TargetError->Refused() ? TargetError->Message->text()
                                  : tr("Bitte das Ziel für den Standardfehler eingeben."));
    return std::nullopt;
  }
  measure::AssistantLimits limits;
  limits.targetStdErrorMs = *target / 1000.0;
  limits.maxClicks = MaxClicks->value();
  return limits;
}

void TAssistantPanel::ShowAssistant() {
  stale_ = false;
  const measure::AssistantStatus status = model_.Status();
  const bool on = model_.Assisting();
  const bool checking = on && !model_.Check().Complete();
  const bool running = model_.RunRunning();
  Check->setVisible(on);
  if (on) {
    Check->setText(AssistantTexts::Check(model_.Check()).join(QLatin1Char(' ')));
    Check->setStyleSheet(AssistantTexts::CheckFoundFault(model_.Check())
                             ? QStringLiteral("color: #8a4b00")
                             : QStringLiteral("color: #1e6b1e"));
  }
  Instruction->setText(AssistantTexts::Instruction(status, running, checking));
  Hint->setText(AssistantTexts::Hint(status, running, checking));
  StoreNowButton->setEnabled(on && status.state != measure::AssistantState::kDone);
  StopButton->setEnabled(on);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/NumberField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TNumberField::TNumberField(const analysis::NumberRange& range, const QString& unit, QWidget* parent)
    : QWidget(parent), range_(range), unit_(unit) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  Edit = new QLineEdit(this);
  Edit->setFixedWidth(64);
  Unit = new QLabel(unit, this);
  Unit->setMinimumWidth(18);
  Unit->setVisible(!unit.isEmpty());
  Message = new QLabel(this);
  Message->setWordWrap(true);
  Message->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(Edit);
  layout->addWidget(Unit);
  layout->addWidget(Message, 1);
  connect(Edit, &QLineEdit::textChanged, this, [this] { Check(); });
}

std::optional<double> TNumberField::Value() const {
  if (number_.status != analysis::NumberStatus::kOk) return std::nullopt;
  return number_.value;
}

bool TNumberField::Refused() const {
  return number_.status == analysis::NumberStatus::kNotANumber ||
         number_.status == analysis::NumberStatus::kOutOfRange;
}

void TNumberField::SetValue(double value, int decimals) {
  Edit->setText(analysis::ShowNumber(value, decimals));
}

void TNumberField::Check() {
  number_ = analysis::ReadUserNumber(Edit->text(), range_);
  Message->setText(analysis::RefusalText(number_, range_, unit_));
  emit Changed();
}

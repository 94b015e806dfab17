// SPDX-License-Identifier: GPL-3.0-or-later
// A number field of the analysis window: a line edit, its unit, and beside it
// the reason why its text was refused. The value counts only while the text is
// accepted; a refused text is never replaced silently.
//
// GUI thread.
#pragma once

#include <QWidget>
#include <optional>

#include "app/analysis/UserNumber.h"

class QLabel;
class QLineEdit;

class TNumberField : public QWidget {
  Q_OBJECT
 public:
  TNumberField(const analysis::NumberRange& range, const QString& unit, QWidget* parent = nullptr);

  QLineEdit* Edit = nullptr;
  QLabel* Unit = nullptr;
  QLabel* Message = nullptr;  // empty while the text is accepted or empty

  // The value of an accepted text; nothing while the text is empty or refused.
  std::optional<double> Value() const;
  bool Refused() const;
  // Shows `value` with the locale's decimal point.
  void SetValue(double value, int decimals);

 signals:
  void Changed();

 private:
  void Check();

  analysis::NumberRange range_;
  QString unit_;
  analysis::UserNumber number_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the lab report: headings, captions, the method of a series, the
// parts of the uncertainty budget and the warnings as sentences that say what
// to do. German source texts, English through the translation.
//
// GUI thread (translations are looked up).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

#include "app/report/LabFigures.h"
#include "measure/Series.h"

namespace analysis {

class LabReportTexts {
  Q_DECLARE_TR_FUNCTIONS(LabReportTexts)

 public:
  // How the series was measured, from the kind of its points (none: mixed).
  static QString Method(const std::optional<measure::PointKind>& kind);
  // What a part of c's uncertainty budget comes from.
  static QString BudgetSource(report::BudgetSource source);
  // A warning as a sentence.
  static QString Warning(const report::LabNote& note, const report::LabFigures& figures);
};

}  // namespace analysis

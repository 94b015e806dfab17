// SPDX-License-Identifier: GPL-3.0-or-later
// What the series assistant says: the input check first, then what to do now
// (set a distance, wait while the microphone moves, how far the point's
// measurement is), and why a plan or a store now was refused. German sentences,
// the source texts of Qt's translation; the check reuses the window's
// sentences on the same faults (AnalysisTexts).
//
// GUI thread (translations are looked up).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "app/analysis/UserNumber.h"
#include "measure/InputCheck.h"
#include "measure/SeriesAssistant.h"

namespace analysis {

class AssistantTexts {
  Q_DECLARE_TR_FUNCTIONS(AssistantTexts)

 public:
  // The one line, in large type, that says what to do now. `checking`: the
  // input check is not complete yet.
  static QString Instruction(const measure::AssistantStatus& status, bool running, bool checking);
  // A line under it: how to go on where the assistant cannot see it.
  static QString Hint(const measure::AssistantStatus& status, bool running, bool checking);
  // The input check's sentences, or how far it has come.
  static QStringList Check(const measure::InputCheck& check);
  // Whether the check found something to put right.
  static bool CheckFoundFault(const measure::InputCheck& check);
  static QString Setup(measure::InputSetup setup);
  static QString StoreRefusal(measure::StoreOutcome outcome);
  static QString PlanRefusal(measure::PlanStatus status);
  // A list of distances whose number `item` was refused.
  static QString ListRefusal(const UserNumbers& read, const NumberRange& range);
  static QString RangeMissing();
  // A distance as an instruction shows it: "0,30 m", "0,125 m".
  static QString Metres(double metres);
};

}  // namespace analysis

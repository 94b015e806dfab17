// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/AssistantTexts.h"

#include <cmath>

#include "app/texts/Texts.h"

namespace analysis {

namespace {

using measure::AssistantState;
using measure::ChannelState;
using measure::InputFinding;

// The µs of a standard error: to a tenth, or to a hundredth below a tenth.
QString Microseconds(double ms) {
  const double us = ms * 1000.0;
  return ShowNumber(us, std::fabs(us) < 0.095 ? 2 : 1);
}

QString Measuring(const measure::AssistantStatus& s) {
  if (!std::isfinite(s.stdErrorMs)) {
    return AssistantTexts::tr("Messe: %1 Klicks (Ziel %2 µs)")
        .arg(s.clicks)
        .arg(Microseconds(s.targetStdErrorMs));
  }
  return AssistantTexts::tr("Messe: %1 Klicks, Standardfehler %2 µs (Ziel %3 µs)")
      .arg(s.clicks)
      .arg(Microseconds(s.stdErrorMs), Microseconds(s.targetStdErrorMs));
}

// A fault the check found, in the words the window uses for it elsewhere.
QString Fault(InputFinding finding) {
  switch (finding) {
    case InputFinding::kIdenticalChannels:
      return AnalysisTexts::Warnings(measure::kIdenticalChannels).value(0);
    case InputFinding::kNoClick:
      return AnalysisTexts::Verdict(measure::Verdict::kNoClick, ChannelState::kSilent,
                                    ChannelState::kSilent);
    case InputFinding::kLeftSilent:
      return AnalysisTexts::Verdict(measure::Verdict::kOneChannelSilent, ChannelState::kSilent,
                                    ChannelState::kOk);
    case InputFinding::kRightSilent:
      return AnalysisTexts::Verdict(measure::Verdict::kOneChannelSilent, ChannelState::kOk,
                                    ChannelState::kSilent);
    case InputFinding::kLeftClipped:
      return AnalysisTexts::Verdict(measure::Verdict::kClipped, ChannelState::kClipped,
                                    ChannelState::kOk);
    case InputFinding::kRightClipped:
      return AnalysisTexts::Verdict(measure::Verdict::kClipped, ChannelState::kOk,
                                    ChannelState::kClipped);
    case InputFinding::kLevelChanging:
      return AnalysisTexts::Warnings(measure::kLevelChanging).value(0);
    default:
      return QString();
  }
}

QString Finding(InputFinding finding) {
  switch (finding) {
    case InputFinding::kInputOk:
      return AssistantTexts::tr(
          "Eingang in Ordnung: kein Kanal stumm oder übersteuert, keine Pegelregelung.");
    case InputFinding::kReferenceLeft:
      return AssistantTexts::tr(
          "Referenz links erkannt (kommt zuerst, ruhig, ohne Echo); gemessen wird L→R.");
    case InputFinding::kReferenceRight:
      return AssistantTexts::tr(
          "Referenz rechts erkannt (kommt zuerst, ruhig, ohne Echo); gemessen wird R→L.");
    case InputFinding::kNoReference:
      return AssistantTexts::tr(
          "Kein Referenzkanal erkannt: keiner kommt stets zuerst, ruhig und ohne Echo. Legen Sie "
          "das Signal des Lautsprechers auf einen Eingang; bis dahin gilt die Laufzeit L→R.");
    default:
      return Fault(finding);
  }
}

bool IsFault(InputFinding finding) {
  return finding != InputFinding::kInputOk && finding != InputFinding::kReferenceLeft &&
         finding != InputFinding::kReferenceRight;
}

}  // namespace

QString AssistantTexts::Instruction(const measure::AssistantStatus& s, bool running,
                                    bool checking) {
  if (s.state == AssistantState::kOff) {
    return tr("Abstände eingeben und „Reihe starten“ drücken.");
  }
  if (s.state == AssistantState::kDone) return tr("Reihe fertig: alle Abstände sind gemessen.");
  if (!running) return tr("Die Messung läuft nicht: drücken Sie im Messfenster auf Start.");
  if (checking) return tr("Der Eingang wird geprüft …");
  switch (s.state) {
    case AssistantState::kAwaitMove:
      return s.justStored
                 ? tr("Punkt gespeichert. Nächster Abstand: %1.").arg(Metres(s.targetDistanceM))
                 : tr("Stellen Sie das Mikrofon auf %1.").arg(Metres(s.targetDistanceM));
    case AssistantState::kMoving:
      return tr("Mikrofon wird bewegt …");
    case AssistantState::kSettling:
      return tr("Warte auf ruhige Messwerte bei %1 …").arg(Metres(s.targetDistanceM));
    case AssistantState::kMeasuring:
      return Measuring(s);
    default:
      return QString();
  }
}

QString AssistantTexts::Hint(const measure::AssistantStatus& s, bool running, bool checking) {
  if (!running || checking) return QString();
  switch (s.state) {
    case AssistantState::kAwaitMove:
      return tr("Steht das Mikrofon schon dort, drücken Sie „Punkt jetzt speichern“.");
    case AssistantState::kMoving:
      return tr(
          "Die Klicks beim Bewegen werden ausgelassen; gemessen wird, sobald die Werte ruhig "
          "sind.");
    case AssistantState::kMeasuring:
      return tr("Höchstens %1 Klicks; ausgelassen bisher: %2, verworfen: %3.")
          .arg(s.maxClicks)
          .arg(s.leftOut)
          .arg(s.rejected);
    case AssistantState::kDone:
      return tr("„Punkt wiederholen“ misst einen gewählten Punkt noch einmal.");
    default:
      return QString();
  }
}

QStringList AssistantTexts::Check(const measure::InputCheck& check) {
  if (!check.Complete()) {
    return {tr("%1 von %2 Klicks geprüft.").arg(check.Seen()).arg(check.Needed())};
  }
  QStringList sentences;
  for (InputFinding finding : check.Findings()) sentences << Finding(finding);
  return sentences;
}

bool AssistantTexts::CheckFoundFault(const measure::InputCheck& check) {
  for (InputFinding finding : check.Findings()) {
    if (IsFault(finding)) return true;
  }
  return false;
}

QString AssistantTexts::Setup(measure::InputSetup setup) {
  return setup == measure::InputSetup::kReference ? tr("B: Mikrofon und Referenz")
                                                  : tr("A: zwei Mikrofone");
}

QString AssistantTexts::StoreRefusal(measure::StoreOutcome outcome) {
  switch (outcome) {
    case measure::StoreOutcome::kStored:
      return QString();
    case measure::StoreOutcome::kNotActive:
      return tr("Der Assistent läuft nicht; starten Sie zuerst eine Reihe.");
    case measure::StoreOutcome::kNothingLeft:
      return tr("Alle Abstände sind gemessen.");
    case measure::StoreOutcome::kMoving:
      return tr("Die Messwerte sind noch nicht ruhig; warten Sie einen Moment.");
    case measure::StoreOutcome::kTooFewClicks:
      return tr("Noch zu wenige Klicks an dieser Stelle; warten Sie einen Moment.");
  }
  return QString();
}

QString AssistantTexts::PlanRefusal(measure::PlanStatus status) {
  switch (status) {
    case measure::PlanStatus::kOk:
      return QString();
    case measure::PlanStatus::kBadNumber:
      return tr("Ein Abstand liegt nicht zwischen -100 und 100 m.");
    case measure::PlanStatus::kBadStep:
      return tr("Der Schritt muss größer als 0 sein.");
    case measure::PlanStatus::kTooMany:
      return tr("Das sind mehr als %1 Abstände; wählen Sie einen größeren Schritt.")
          .arg(measure::kMaxPlannedPoints);
    case measure::PlanStatus::kEmpty:
      return RangeMissing();
  }
  return QString();
}

QString AssistantTexts::ListRefusal(const UserNumbers& read, const NumberRange& range) {
  UserNumber refused;
  refused.status = read.status;
  return tr("„%1“ in der Liste: %2")
      .arg(read.refused, RefusalText(refused, range, QStringLiteral("m")));
}

QString AssistantTexts::RangeMissing() {
  return tr("Bitte „von“, „bis“ und „Schritt“ ausfüllen oder die Abstände als Liste eingeben.");
}

QString AssistantTexts::Metres(double metres) {
  for (int decimals = 2; decimals < 4; ++decimals) {
    const double scaled = metres * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6) {
      return ShowNumber(metres, decimals) + QStringLiteral(" m");
    }
  }
  return ShowNumber(metres, 4) + QStringLiteral(" m");
}

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/LabReportTexts.h"

#include "app/analysis/UserNumber.h"
#include "app/texts/Texts.h"

namespace analysis {

// An empty `kind` means that the points differ in kind. The switch has no default, so compilers
// can warn when a new kind has no text; the return after it covers values outside the enum.
QString LabReportTexts::Method(const std::optional<measure::PointKind>& kind) {
  if (!kind) return tr("gemischt: die Punkte sind verschiedener Art");
  switch (*kind) {
    case measure::PointKind::kDelay:
      return tr("Laufzeit L→R über der Abstandsdifferenz der beiden Mikrofone");
    case measure::PointKind::kLeftArrival:
      return tr("Ankunftszeit am linken Mikrofon über seinem Abstand zum Lautsprecher");
    case measure::PointKind::kRightArrival:
      return tr("Ankunftszeit am rechten Mikrofon über seinem Abstand zum Lautsprecher");
  }
  return QString();
}

QString LabReportTexts::BudgetSource(report::BudgetSource source) {
  switch (source) {
    case report::BudgetSource::kScatter:
      return tr("Streuung der Punkte um die Gerade (Ausgleichsrechnung)");
    case report::BudgetSource::kDistance:
      return tr("Ablesung der Abstände");
  }
  return QString();
}

// Only kFarPoint reads note.point and only kUnknownSpread reads note.count, so for the other
// warnings a note with just its kind is enough, as the report's fit and expectation lines build
// it.
QString LabReportTexts::Warning(const report::LabNote& note, const report::LabFigures& figures) {
  using report::LabWarning;
  switch (note.warning) {
    case LabWarning::kNoFit:
      // The sentence depends on why the fit failed, so it is chosen by the fit's status.
      return AnalysisTexts::Fit(figures.fit.status);
    case LabWarning::kNoScatter:
      return tr(
          "Zwei Punkte legen die Gerade fest, sagen aber nichts über ihre Streuung: c hat keine "
          "Unsicherheit. Messen Sie mindestens drei Abstände.");
    // note.point counts from 0 and the report's table from 1: index 2 is named "Punkt 3".
    case LabWarning::kFarPoint:
      return tr("Punkt %1 liegt weit abseits der Geraden; messen Sie ihn noch einmal.")
          .arg(note.point + 1);
    case LabWarning::kScatterBeyondClicks:
      return tr(
          "Die Punkte streuen weiter um die Gerade, als ihre Standardfehler erklären: "
          "vermutlich sind Abstände ungenau abgelesen oder die Mikrofone zwischen den "
          "Messungen verrückt worden.");
    // The count follows a colon, so the sentence reads the same for one point and for several.
    case LabWarning::kUnknownSpread:
      return tr("Punkte ohne Zahl der Klicks und Standardfehler: %1 (eingetippt, aus einer älteren "
                "Tabelle oder aus einem einzigen Klick).")
          .arg(note.count);
    case LabWarning::kDeviation:
      return tr(
          "Der Messwert weicht um mehr als die doppelte Unsicherheit vom erwarteten Wert ab. "
          "Prüfen Sie die Temperatur, die Abstände und die Zuordnung der Mikrofone.");
    case LabWarning::kNoExpectation:
      return tr(
          "Für diese Luft gibt es keinen erwarteten Wert; prüfen Sie Temperatur und "
          "Luftfeuchte.");
    // The temperature is taken from the figures, not written into the text, so the sentence names
    // the value the calculation used even if the assumed default changes.
    case LabWarning::kTemperatureAssumed:
      return tr("Die Temperatur ist nicht angegeben; der erwartete Wert gilt für %1 °C.")
          .arg(ShowNumber(figures.air.temperatureC, 1));
    case LabWarning::kHumidityAssumed:
      return tr("Die Luftfeuchte ist nicht angegeben; der erwartete Wert gilt für %1 %.")
          .arg(ShowShortest(figures.air.humidityPercent));
    // Here an expected value exists and is only qualified, unlike kNoExpectation, which says that
    // there is none.
    case LabWarning::kAirExtrapolated:
      return tr(
          "Die Temperatur liegt außerhalb von 0 bis 30 °C, für die Cramers Formel aufgestellt "
          "ist; der erwartete Wert ist extrapoliert.");
  }
  return QString();
}

}  // namespace analysis

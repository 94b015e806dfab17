// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/LabReport.h"

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "app/analysis/LabReportTexts.h"
#include "app/analysis/PdfFlow.h"
#include "app/analysis/Plots.h"
#include "app/analysis/UserNumber.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/PdfDocument.h"

namespace analysis {

namespace {

// Gives the free functions below a tr() with the context "LabPdf". Translations are looked up
// under that name, so renaming the class would lose them.
class LabPdf {
  Q_DECLARE_TR_FUNCTIONS(LabPdf)
};

constexpr double kMarginMm = 20;
// The plots are drawn as on screen, at 96 pixels per inch.
constexpr int kPlotWidth = 640;
constexpr int kSeriesPlotHeight = 215;
constexpr int kResidualPlotHeight = 200;
constexpr int kZoomHeight = 220;
// Turns pixels into millimetres on paper: 640 pixels become 169.3 mm, which just fits the 170 mm
// an A4 page leaves between two margins of 20 mm.
constexpr double kMmPerPixel = 25.4 / 96.0;
constexpr int kMsDecimals = 4;  // 0.1 µs, as the window shows a point's time
constexpr int kUsDecimals = 2;  // a standard error, a residual or their spread

// Runs `draw` before it returns, so the callers' lambdas may capture locals by reference. The fill
// comes first because a new QImage holds undefined pixels.
QImage Plot(int width, int height, const std::function<void(TCanvas&)>& draw) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  draw(canvas);
  return image;
}

QString OrNotStated(const QString& text) {
  return text.isEmpty() ? LabPdf::tr("nicht angegeben") : text;
}

// The value shown is the one the figures were computed with; the input only decides whether it is
// called read or assumed, and a thermometer uncertainty is stated only for a reading.
QString Temperature(const LabReportInput& input, const report::LabFigures& f) {
  if (!input.conditions.temperatureC) {
    return LabPdf::tr("%1 °C (angenommen, nicht abgelesen)").arg(ShowNumber(f.air.temperatureC, 1));
  }
  return LabPdf::tr("%1 °C ± %2 °C (Standardunsicherheit des Thermometers)")
      .arg(ShowNumber(f.air.temperatureC, 1),
           ShowShortest(input.conditions.temperatureUncertaintyC));
}

QString Humidity(const LabReportInput& input, const report::LabFigures& f) {
  const QString value = ShowShortest(f.air.humidityPercent);
  return input.conditions.humidityPercent
             ? LabPdf::tr("%1 %").arg(value)
             : LabPdf::tr("%1 % (angenommen, nicht abgelesen)").arg(value);
}

void SetUp(PdfFlow& flow, const LabReportInput& input, const report::LabFigures& f) {
  flow.Heading(LabPdf::tr("Aufbau"));
  flow.Fields({
      {LabPdf::tr("Methode"), LabReportTexts::Method(f.kind)},
      {LabPdf::tr("Eingang (Aufnahme)"), OrNotStated(input.inputDevice)},
      {LabPdf::tr("Ausgang (Wiedergabe)"), OrNotStated(input.outputDevice)},
      {LabPdf::tr("Abtastrate"),
       OrNotStated(input.sampleRate > 0 ? LabPdf::tr("%1 Hz").arg(ShowShortest(input.sampleRate))
                                        : QString())},
      {LabPdf::tr("Lufttemperatur"), Temperature(input, f)},
      {LabPdf::tr("Relative Luftfeuchte"), Humidity(input, f)},
      {LabPdf::tr("Abstände"),
       LabPdf::tr("je ± %1 mm (Standardunsicherheit einer Ablesung)")
           .arg(ShowShortest(input.conditions.distanceUncertaintyM * 1000.0))},
  });
}

// As many decimals as the most precise distance has, so that the column lines up.
int DistanceDecimals(const std::vector<measure::SeriesPoint>& points) {
  // Starts at one decimal, which is also the result for an empty series. If one distance needs
  // three decimals, the whole column gets three.
  int decimals = 1;
  for (const measure::SeriesPoint& p : points) {
    decimals = std::max(decimals, ShortestDecimals(p.distanceM));
  }
  return decimals;
}

std::vector<PdfRow> SeriesRows(const LabReportInput& input, const report::LabFigures& f) {
  // Residuals are read by the point's index, so their number must match the points; otherwise the
  // column stays empty.
  const bool residuals = f.fit.valid && f.fit.residualsMs.size() == input.points.size();
  const int distanceDecimals = DistanceDecimals(input.points);
  std::vector<PdfRow> rows;
  for (size_t i = 0; i < input.points.size(); ++i) {
    const measure::SeriesPoint& p = input.points[i];
    // A farPoint that equals no index marks no row.
    const bool far = f.fit.farPoint == static_cast<int>(i);
    // Milliseconds become microseconds: 0.0123 ms is shown as 12.30.
    QString residual =
        residuals ? ShowNumber(f.fit.residualsMs[i] * 1000.0, kUsDecimals) : QString();
    if (far) residual = LabPdf::tr("%1 (weit abseits)").arg(residual);
    // The cells follow the order of the columns in Series, so a change there needs the same change
    // here. A dash stands for an unknown click count or standard error, so that neither reads as a
    // measured zero.
    rows.push_back({{QString::number(i + 1), ShowNumber(p.distanceM, distanceDecimals),
                     ShowNumber(p.timeMs, kMsDecimals),
                     p.clicks > 0 ? QString::number(p.clicks) : QStringLiteral("–"),
                     std::isfinite(p.stdErrorMs) ? ShowNumber(p.stdErrorMs * 1000.0, kUsDecimals)
                                                 : QStringLiteral("–"),
                     residual},
                    far ? RGB(200, 0, 0) : clBlack});
  }
  return rows;
}

QString FitLine(const report::LabFigures& f) {
  if (!f.fit.valid) {
    // This warning takes its reason from the fit's status, so the note needs no point or count.
    return LabPdf::tr("Keine Ausgleichsgerade: %1")
        .arg(LabReportTexts::Warning({report::LabWarning::kNoFit}, f));
  }
  const QString offset = f.fit.uncertaintyValid
                             ? ShowWithUncertainty(f.fit.offsetMs, f.fit.offsetUncertaintyMs,
                                                   QStringLiteral("ms"), kMsDecimals)
                             : LabPdf::tr("%1 ms").arg(ShowNumber(f.fit.offsetMs, kMsDecimals));
  // The first arg fills %1, the lowest marker, and the second fills the three that are left, in
  // order.
  return LabPdf::tr(
             "Ausgleichsgerade t = d / c + t0 durch %1 Punkte: c = %2 m/s, t0 = %3, R² = %4.")
      .arg(f.fit.n)
      .arg(ShowNumber(f.fit.speed, 2), offset, ShowNumber(f.fit.rSquared, 5));
}

void Series(PdfFlow& flow, const LabReportInput& input, const report::LabFigures& f) {
  flow.Heading(LabPdf::tr("Messreihe"));
  flow.Table({{LabPdf::tr("Nr."), 0.5},
              {LabPdf::tr("Abstand in m"), 1.1},
              {LabPdf::tr("Zeit in ms"), 1.1},
              {LabPdf::tr("Klicks n"), 0.8},
              {LabPdf::tr("Standardfehler in µs"), 1.3},
              {LabPdf::tr("Abweichung von der Geraden in µs"), 1.7}},
             SeriesRows(input, f));
  flow.Paragraph(FitLine(f));
}

void Plots(PdfFlow& flow, const LabReportInput& input, const report::LabFigures& f) {
  const auto seriesPlot = [&](TCanvas& c) {
    DrawSeries(c, kPlotWidth, kSeriesPlotHeight, input.points, f.fit);
  };
  const auto residualPlot = [&](TCanvas& c) {
    DrawResiduals(c, kPlotWidth, kResidualPlotHeight, input.points, f.fit);
  };
  // The caption speaks of an upper and a lower plot, so the order of the two pictures matters.
  flow.Pictures(LabPdf::tr("Ausgleichsgerade und Abweichungen"),
                {Plot(kPlotWidth, kSeriesPlotHeight, seriesPlot),
                 Plot(kPlotWidth, kResidualPlotHeight, residualPlot)},
                kPlotWidth * kMmPerPixel,
                LabPdf::tr("Oben die Punkte mit der Ausgleichsgeraden, unten die Abweichung "
                           "jedes Punktes von der Geraden mit seinem Standardfehler; ein Punkt "
                           "weit abseits ist rot."));
}

// Tests from the least to the most complete result: no line, a line through two points without an
// uncertainty, then c with its uncertainty.
QString SpeedLine(const report::LabFigures& f) {
  if (!f.HasSpeed()) {
    return LabPdf::tr("Keine Schallgeschwindigkeit: die Reihe ergibt keine Gerade.");
  }
  if (!f.uncertaintyValid) {
    return LabPdf::tr("c = %1 m/s (ohne Unsicherheit: nur zwei Punkte)")
        .arg(ShowNumber(f.fit.speed, 1));
  }
  // Uses the combined uncertainty that also closes the budget table, so the result and the table's
  // last row agree.
  return QStringLiteral("c = %1").arg(
      ShowWithUncertainty(f.fit.speed, f.speedU, QStringLiteral("m/s"), 1));
}

// Needs a valid combined uncertainty; Result calls it only then. The extra decimal keeps small
// parts visible, and each row uses the same number so that they can be compared.
void Budget(PdfFlow& flow, const report::LabFigures& f) {
  const int decimals = DecimalsFor(f.speedU, 2) + 1;
  std::vector<PdfRow> rows;
  for (const report::BudgetPart& part : f.budget) {
    // `stated` has its source's own unit, so the same factor means two things: 0.002 is 2 µs for
    // the scatter, from milliseconds, but 2 mm for a distance, from metres.
    const QString stated =
        part.source == report::BudgetSource::kScatter
            ? LabPdf::tr("s = %1 µs").arg(ShowNumber(part.stated * 1000.0, kUsDecimals))
            : LabPdf::tr("%1 mm je Abstand").arg(ShowShortest(part.stated * 1000.0));
    rows.push_back(
        {{LabReportTexts::BudgetSource(part.source), stated, ShowNumber(part.speedU, decimals)}});
  }
  // The total comes from the figures and is not added up from the rounded rows. Parts of 0.3 and
  // 0.4 combine to 0.5, not 0.7.
  rows.push_back({{LabPdf::tr("kombiniert: Wurzel aus der Summe der Quadrate"), QString(),
                   ShowNumber(f.speedU, decimals)},
                  clBlack,
                  true});
  flow.Table({{LabPdf::tr("Quelle"), 2.6, TPdfAlign::Left},
              {LabPdf::tr("Angabe"), 1.2},
              {LabPdf::tr("Standardunsicherheit von c in m/s"), 1.4}},
             rows);
}

// Without an expected value the paragraph gives the reason in the same words as the warning list.
QString ExpectedLine(const report::LabFigures& f) {
  if (!f.expectedValid) return LabReportTexts::Warning({report::LabWarning::kNoExpectation}, f);
  return LabPdf::tr(
             "Erwartet in Luft von %1 °C und %2 % relativer Feuchte bei %3 hPa "
             "(O. Cramer): %4 ± %5 m/s, die Unsicherheit aus der des Thermometers.")
      .arg(ShowNumber(f.air.temperatureC, 1), ShowShortest(f.air.humidityPercent),
           ShowNumber(f.air.pressureHPa, 2), ShowNumber(f.expected, 2), ShowNumber(f.expectedU, 2));
}

QString DeviationLine(const report::LabFigures& f) {
  const QString deviation = LabPdf::tr("Abweichung vom erwarteten Wert: %1 m/s (%2 %)")
                                .arg(ShowNumber(f.deviation, 2), ShowNumber(f.deviationPercent, 2));
  // Without an uncertainty there is nothing to judge the deviation by, so only the number is
  // stated.
  if (!f.uncertaintyValid) return deviation + QLatin1Char('.');
  // The sign does not matter and the limit itself counts as within. With a coverage of 2, a
  // deviation of -1.5 m/s and an uncertainty of 0.8 m/s give 1.5 <= 1.6, which is within. The
  // sentences below spell out the factor 2, so they must change together with the constant.
  const bool within = std::fabs(f.deviation) <= report::kDeviationCoverage * f.deviationU;
  // `deviation` contains a percent sign of its own. Both texts go in with one arg call, which does
  // not search inserted text for markers again.
  return (within ? LabPdf::tr("%1; das liegt innerhalb der doppelten Unsicherheit der Differenz "
                              "(2 × %2 m/s).")
                 : LabPdf::tr("%1; das ist mehr als die doppelte Unsicherheit der Differenz "
                              "(2 × %2 m/s)."))
      .arg(deviation, ShowNumber(f.deviationU, 2));
}

// The expected value is reported even when the series gives no speed; the deviation needs both,
// and the budget needs a valid uncertainty.
void Result(PdfFlow& flow, const report::LabFigures& f) {
  flow.Heading(LabPdf::tr("Ergebnis"));
  flow.Paragraph(SpeedLine(f), true);
  if (f.uncertaintyValid) Budget(flow, f);
  flow.Paragraph(ExpectedLine(f));
  if (f.HasSpeed() && f.expectedValid) flow.Paragraph(DeviationLine(f));
}

void Click(PdfFlow& flow, const LabReportInput& input) {
  // Without a click, or with one that has no frames, the whole section is left out, heading
  // included.
  if (!input.click || input.click->Frames() == 0) return;
  const auto zoom = [&](TCanvas& c) { DrawZoom(c, kPlotWidth, kZoomHeight, *input.click); };
  flow.Pictures(LabPdf::tr("Ein Klick, vergrößert"), {Plot(kPlotWidth, kZoomHeight, zoom)},
                kPlotWidth * kMmPerPixel,
                LabPdf::tr("Beide Kanäle (L blau, R rot); gestrichelt, wo die Ankunft des "
                           "Klicks erkannt wurde."));
}

void Warnings(PdfFlow& flow, const LabReportInput& input, const report::LabFigures& f) {
  flow.Heading(LabPdf::tr("Hinweise"));
  // "Keine." appears only when both lists are empty. The report's own notes come before the
  // warnings collected while measuring.
  if (f.notes.empty() && input.warnings.isEmpty()) flow.Paragraph(LabPdf::tr("Keine."));
  for (const report::LabNote& note : f.notes) flow.Bullet(LabReportTexts::Warning(note, f));
  for (const QString& warning : input.warnings) flow.Bullet(warning);
}

}  // namespace

bool WriteLabReport(const QString& path, const LabReportInput& input, QString* error) {
  // Computed once and handed to each section that shows results, so the table, the plots, the
  // result and the warnings rest on the same fit.
  const report::LabFigures figures = report::ComputeLabFigures(input.points, input.conditions);
  const QString kind = LabPdf::tr("Protokoll");
  const QString title = LabPdf::tr("Schallgeschwindigkeit aus einer Abstandsreihe");
  TPdfDocument document(path, kind + QStringLiteral(": ") + title, kMarginMm);
  // Stops before anything is laid out when the document could not be started. `error` may be null.
  if (!document.Ok()) {
    if (error) *error = document.Error();
    return false;
  }
  PdfFlow flow(document, LabPdf::tr("Zerdak – Protokoll der Abstandsreihe"));
  flow.Title(kind, title);
  flow.Paragraph(
      LabPdf::tr("Datum der Messreihe: %1").arg(OrNotStated(input.date.toString(Qt::ISODate))));
  SetUp(flow, input, figures);
  Series(flow, input, figures);
  Result(flow, figures);
  Plots(flow, input, figures);
  Click(flow, input);
  Warnings(flow, input, figures);
  // Finishing can still fail after all pages are drawn, so success is reported only after this
  // step.
  if (!document.Finish()) {
    if (error) *error = document.Error();
    return false;
  }
  return true;
}

}  // namespace analysis

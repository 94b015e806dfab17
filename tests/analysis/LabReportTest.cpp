// SPDX-License-Identifier: GPL-3.0-or-later
// The lab report on a series measured in the analysis window on the bench, as
// the window hands it over: read back from the PDF by a PDF reader and held
// against the bench's speed of sound; the zoomed click it prints is the one
// the window shows; and a report that cannot be written says why and leaves
// nothing behind.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <string>

#include "app/analysis/LabReport.h"
#include "app/analysis/Plots.h"
#include "app/analysis/SeriesPanel.h"
#include "measure/Air.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/PaintBox.h"
#include "tests/analysis/AnalysisFixture.h"
#include "tests/support/PdfPages.h"

namespace analysis::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A German number as the report shows it.
double GermanNumber(QString text) {
  bool ok = false;
  const double value = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return value;
}

class LabReport : public AnalysisOnBench {
 protected:
  // What the window would hand over for its series.
  LabReportInput Input() const {
    LabReportInput input;
    input.points = Analysis->Model().Series().Points();
    input.conditions.temperatureC = Room.temp;
    input.conditions.humidityPercent = Room.humidity;
    input.inputDevice = QStringLiteral("Aufnahme am Prüfstand");
    input.outputDevice = QStringLiteral("Wiedergabe am Prüfstand");
    input.sampleRate = kRate;
    input.date = QDate(2026, 12, 18);
    input.warnings = {QStringLiteral("Eine Warnung des Fensters während der Reihe.")};
    input.click = Analysis->Trace();
    return input;
  }
};

TEST_F(LabReport, TheSeriesMeasuredOnTheBenchGivesItsSpeedOfSoundInTheReport) {
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  StartOnTheLeftChannel();
  Record(2);
  MeasurePoint(0.35, "0,25");
  MeasurePoint(0.60, "0,5");
  MeasurePoint(0.85, "0,75");
  MeasurePoint(1.10, "1");
  ASSERT_EQ(Analysis->Model().Series().Points().size(), 4u);

  const QString path = Folder.filePath("protokoll.pdf");
  QString error;
  ASSERT_TRUE(WriteLabReport(path, Input(), &error)) << error.toStdString();
  const PdfInfo info = ReadPdfInfo(path);
  EXPECT_EQ(info.pages, 2);
  EXPECT_TRUE(Contains(info.pageSize, "(A4)")) << info.pageSize;
  SavePdfPages(path, QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/lab-report-bench"));

  const std::string text = PdfText(path);
  for (const char* part :
       {"Schallgeschwindigkeit aus einer Abstandsreihe", "Datum der Messreihe: 2026-12-18",
        "Aufnahme am Prüfstand", "Wiedergabe am Prüfstand", "44100 Hz",
        "Laufzeit L→R über der Abstandsdifferenz", "Ein Klick, vergrößert",
        "Eine Warnung des Fensters während der Reihe."}) {
    EXPECT_TRUE(Contains(text, part)) << part << " missing from\n" << text;
  }
  // Every point in its row: number, distance, time, clicks.
  const auto& points = Analysis->Model().Series().Points();
  for (size_t i = 0; i < points.size(); ++i) {
    const QRegularExpression row(
        QStringLiteral("^\\s*%1\\s+(\\d+,\\d+)\\s+(\\d+,\\d{4})\\s+(\\d+)\\s").arg(i + 1),
        QRegularExpression::MultilineOption);
    const auto m = row.match(QString::fromStdString(text));
    ASSERT_TRUE(m.hasMatch()) << "point " << i + 1 << " in\n" << text;
    EXPECT_NEAR(GermanNumber(m.captured(1)), points[i].distanceM, 1e-9);
    EXPECT_NEAR(GermanNumber(m.captured(2)), points[i].timeMs, 0.00005);
    EXPECT_EQ(m.captured(3).toLongLong(), points[i].clicks);
  }
  // c ± u(c) holds the bench's speed of sound.
  const auto result = QRegularExpression(QStringLiteral("c = (\\d+,\\d+) ± (\\d+,\\d+) m/s"))
                          .match(QString::fromStdString(text));
  ASSERT_TRUE(result.hasMatch()) << text;
  const double c = GermanNumber(result.captured(1)), u = GermanNumber(result.captured(2));
  EXPECT_GT(u, 0.0);
  EXPECT_NEAR(c, wave::bench::SpeedOfSound(Room), 2 * u);
}

// The report's click is drawn by the same code on a picture of its own; at the
// window's size and font it is the window's zoom, pixel for pixel.
TEST_F(LabReport, ItsZoomedClickIsTheOneTheWindowShows) {
  StartOnTheLeftChannel();
  Record(3);
  const TPaintBox& zoom = *Analysis->Zoom;
  ASSERT_GT(Analysis->Trace().Frames(), 0);
  QImage picture(zoom.width(), zoom.height(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  TCanvas canvas(&picture);
  canvas.Font = zoom.Font;
  DrawZoom(canvas, picture.width(), picture.height(), Analysis->Trace());
  EXPECT_EQ(picture, zoom.Picture());
}

struct Unwritable {
  const char* name;
  const char* path;  // within the test's folder
};

TEST_F(LabReport, AReportThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  ASSERT_TRUE(QDir(Folder.path()).mkdir("ein Ordner"));
  const Unwritable cases[] = {
      {"in a folder that does not exist", "fehlt/protokoll.pdf"},
      {"over a folder", "ein Ordner"},
  };
  const QStringList before = QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const Unwritable& c : cases) {
    QString error;
    EXPECT_FALSE(WriteLabReport(Folder.filePath(c.path), Input(), &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << c.name;
  }
  EXPECT_TRUE(QFileInfo(Folder.filePath("ein Ordner")).isDir());
}

}  // namespace
}  // namespace analysis::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The distance series measured on the bench as a class would measure it, and
// the export of its table, of a buffer and of the pictures, read back from the
// files; file dialogs that remember their folder; and exports that cannot be
// written.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <vector>

#include "app/analysis/FileChoice.h"
#include "app/analysis/NumberField.h"
#include "app/analysis/SeriesPanel.h"
#include "platform/drawing/PaintBox.h"
#include "platform/numbers/Numbers.h"
#include "platform/wave/Devices.h"
#include "tests/analysis/AnalysisFixture.h"
#include "tests/support/GermanLocale.h"
#include "tests/support/PdfPages.h"

namespace analysis::test {
namespace {

// Skips empty parts, so the newline after the last row does not count as a row of its own. If the
// file cannot be opened the list comes back empty, which is why callers assert the size before
// they index.
QStringList Lines(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// `value` starts as NAN, which equals nothing, so a cell the parser leaves unset also fails the
// caller's comparison.
double Number(const QString& text) {
  double value = NAN;
  EXPECT_TRUE(numbers::ParseNumber(text.toStdString(), &value)) << text.toStdString();
  return value;
}

// Runs the export menu's entry `text` as a user picks it.
void Export(TAnalysisWindow& window, const QString& text) {
  // The entry is found by its exact label, including the "…" at the end, and triggered through its
  // QAction without opening the menu.
  for (QAction* action : window.ExportButton->menu()->actions()) {
    if (action->text() == text) {
      action->trigger();
      return;
    }
  }
  // A renamed entry fails here; without this line the test would go on as if the export had run.
  ADD_FAILURE() << "no export " << text.toStdString();
}

// `Shown()` reads the model and not the widgets, so a test can hold the table and the texts
// against the stored points and their fit.
class Series : public AnalysisOnBench {
 protected:
  // The series the window shows.
  const SeriesModel& Shown() const { return Analysis->Model().Series(); }

  // Each position is 0.10 m more than the distance typed with it, 0.35 against 0.25 up to 1.10
  // against 1. That constant difference is what lets the fitted line pass through zero.
  void MeasureFourPoints() {
    // The measurement has to run and deliver buffers first: without a valid measured value the
    // panel refuses to add a point.
    StartOnTheLeftChannel();
    Record(2);
    MeasurePoint(0.35, "0,25");
    MeasurePoint(0.60, "0,5");
    // Typed with a decimal point among commas on purpose: the field has to take both.
    MeasurePoint(0.85, "0.75");
    MeasurePoint(1.10, "1");
  }
};

TEST_F(Series, FourDistancesGiveTheSpeedOfSoundOnALineAndAFarPointIsFlagged) {
  // The expected texts "0,500" and "c = 343," carry a decimal comma, so the German default has to
  // be in force before the panel writes them.
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  MeasureFourPoints();
  TSeriesPanel* series = Analysis->Series;
  // Fatal, because the lines below dereference table items, and `item()` returns null for a row
  // that does not exist.
  ASSERT_EQ(Shown().Points().size(), 4u) << series->Message->text().toStdString();
  EXPECT_EQ(series->Table->rowCount(), 4);
  // Row 1 is the second point: typed as "0,5", shown with three decimals. Column 2 holds the kind
  // of time measured.
  EXPECT_EQ(series->Table->item(1, 0)->text(), QStringLiteral("0,500"));
  EXPECT_EQ(series->Table->item(1, 2)->text(), QStringLiteral("Laufzeit L→R"));
  const measure::SeriesFit& fit = Shown().Fit();
  ASSERT_TRUE(fit.valid);
  ASSERT_TRUE(fit.uncertaintyValid);
  // The expected speed comes from the bench's own room, not from a constant. The tolerance of 0.2
  // % is about 0.7 m/s at 343 m/s.
  const double c = wave::bench::SpeedOfSound(Room);
  EXPECT_NEAR(fit.speed, c, 0.002 * c);
  EXPECT_NEAR(fit.offsetMs, 0.0, 0.001) << "the bench has no latency between the channels";
  EXPECT_GT(fit.rSquared, 0.99999);
  // -1 stands for no far point; otherwise `farPoint` is an index counted from 0.
  EXPECT_EQ(fit.farPoint, -1);
  EXPECT_TRUE(series->FitText->text().startsWith(QStringLiteral("c = 343,")))
      << series->FitText->text().toStdString();
  EXPECT_TRUE(series->FitText->text().contains(QStringLiteral("R² = ")));
  Analysis->Tabs->setCurrentWidget(series);
  SavePicture(*Analysis, "analysis-series.png");

  // A distance mistyped by 20 cm lies far off the line.
  MeasurePoint(1.35, "1,45");
  ASSERT_EQ(Shown().Points().size(), 5u);
  // The model counts from 0 and the text from 1: index 4 is "Punkt 5" in the message below.
  EXPECT_EQ(Shown().Fit().farPoint, 4);
  EXPECT_TRUE(series->Table->item(4, 3)->text().contains(QStringLiteral("weit abseits")));
  EXPECT_TRUE(series->FitText->text().contains(QStringLiteral("Punkt 5 liegt weit abseits")));
  SavePicture(*Analysis, "analysis-series-far-point.png");

  // The remove button acts on the selected row, so the mistyped point must be selected first.
  // Without it the fit is made anew and flags nothing.
  series->Table->selectRow(4);
  QTest::mouseClick(series->RemoveButton, Qt::LeftButton);
  EXPECT_EQ(Shown().Points().size(), 4u);
  EXPECT_EQ(Shown().Fit().farPoint, -1);
  QTest::mouseClick(series->ClearButton, Qt::LeftButton);
  EXPECT_TRUE(Shown().Points().empty());
  EXPECT_EQ(series->Table->rowCount(), 0);
}

TEST_F(Series, ArrivalsOfOneMicrophoneGiveALineToo) {
  TSeriesPanel* series = Analysis->Series;
  // The kind is looked up by the enum value stored with the entry, so the order and wording of the
  // list may change. It is set before measuring because each point is stored with the kind chosen
  // at that time.
  series->Kind->setCurrentIndex(series->Kind->findData(int(measure::PointKind::kRightArrival)));
  StartOnTheLeftChannel();
  // The arrival at one microphone grows with that microphone's own distance, so the position is
  // typed as it is, without the 0.10 m taken off for a delay. Only the slope is checked, not the
  // offset.
  for (double right : {0.4, 0.8, 1.2}) {
    MeasurePoint(right, QString::number(right));
  }
  ASSERT_EQ(Shown().Points().size(), 3u);
  EXPECT_EQ(Shown().Points()[0].kind, measure::PointKind::kRightArrival);
  ASSERT_TRUE(Shown().Fit().valid);
  EXPECT_NEAR(Shown().Fit().speed, wave::bench::SpeedOfSound(Room), 0.5);
}

TEST_F(Series, AddSaysWhyItAddsNothing) {
  TSeriesPanel* series = Analysis->Series;
  // The reasons come in a fixed order: first a missing distance, then an unreadable one, and only
  // with a good distance the missing measured value. None of the three clicks may store a point.
  QTest::mouseClick(series->AddButton, Qt::LeftButton);
  EXPECT_TRUE(series->Message->text().contains(QStringLiteral("Abstand"))) << "no distance yet";
  Type(series->Distance, "1,2,3");
  EXPECT_TRUE(series->Distance->Refused());
  QTest::mouseClick(series->AddButton, Qt::LeftButton);
  EXPECT_TRUE(series->Message->text().contains(QStringLiteral("ungültig")));
  Type(series->Distance, "0,5");
  QTest::mouseClick(series->AddButton, Qt::LeftButton);
  EXPECT_TRUE(series->Message->text().contains(QStringLiteral("noch keinen gültigen Messwert")))
      << "nothing measured yet";
  // Removing with an empty table and nothing selected must do nothing.
  QTest::mouseClick(series->RemoveButton, Qt::LeftButton);
  EXPECT_TRUE(Shown().Points().empty());
}

// ---- Export -------------------------------------------------------------------------------

TEST_F(Series, ExportedCsvReadsBackWithPointsWhateverTheLocaleEvenWhilePaused) {
  // German is set both by the macro and as Qt's default. A decimal comma from either would split a
  // cell, 0,25 becoming "0" and "25", and the row would no longer have 7 cells.
  ZERDAK_USE_GERMAN_LOCALE(german);
  DefaultLocale germanQt(QLocale(QLocale::German, QLocale::Germany));
  MeasureFourPoints();
  // Paused from here on, the exports have to write what the window still holds, and the trace
  // compared below stays the one that was written.
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);

  const QString seriesPath = Folder.filePath("reihe.csv");
  const QString bufferPath = Folder.filePath("puffer.csv");
  Dialogs->Answers = {seriesPath, bufferPath};
  Export(*Analysis, "Reihe als CSV…");
  EXPECT_EQ(Analysis->FileStatus->text(), QStringLiteral("Gespeichert: reihe.csv"));
  Export(*Analysis, "Puffer mit Ankünften als CSV…");
  EXPECT_EQ(Analysis->FileStatus->text(), QStringLiteral("Gespeichert: puffer.csv"));

  const QStringList series = Lines(seriesPath);
  const auto& points = Shown().Points();
  ASSERT_EQ(series.size(), int(points.size()) + 1);
  EXPECT_EQ(series[0], "distance_m,time_ms,kind,clicks,std_error_ms,residual_ms,far_off");
  for (size_t i = 0; i < points.size(); ++i) {
    const QStringList cells = series[int(i) + 1].split(',');
    ASSERT_EQ(cells.size(), 7);
    // Compared without a tolerance: the file has to carry enough digits for the same double to be
    // read back.
    EXPECT_EQ(Number(cells[0]), points[i].distanceM);
    EXPECT_EQ(Number(cells[1]), points[i].timeMs) << "exactly as measured";
    EXPECT_EQ(cells[2], "delay");
    // A standard error needs at least two clicks.
    EXPECT_GE(points[i].clicks, 2);
    EXPECT_EQ(Number(cells[3]), double(points[i].clicks));
    EXPECT_EQ(Number(cells[4]), points[i].stdErrorMs);
  }

  const QStringList buffer = Lines(bufferPath);
  const ClickTrace& trace = Analysis->Trace();
  ASSERT_EQ(buffer.size(), kFrames + 1);
  EXPECT_EQ(buffer[0], "frame,time_ms,left_percent,right_percent,left_arrival_ms,right_arrival_ms");
  // The first and the last frame and a few between stand for the whole buffer.
  for (int f : {0, 13, 14, 77, kFrames - 1}) {
    const QStringList cells = buffer[f + 1].split(',');
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells[0].toInt(), f);
    // At 44100 Hz one millisecond is 44.1 frames, so frame 77 lies at about 1.746 ms.
    EXPECT_NEAR(Number(cells[1]), f / 44.1, 1e-6);
    EXPECT_NEAR(Number(cells[2]), trace.left[f] * 100.0, 1e-6);
    EXPECT_NEAR(Number(cells[3]), trace.right[f] * 100.0, 1e-6);
    // The two arrivals belong to the buffer, not to a frame, and are repeated in every row.
    EXPECT_NEAR(Number(cells[4]), trace.MsAt(trace.leftArrival), 1e-6);
    EXPECT_NEAR(Number(cells[5]), trace.MsAt(trace.rightArrival), 1e-6);
  }
}

TEST_F(Series, PicturesOfBothPlotsAndOfTheMeasurementWindow) {
  MeasureFourPoints();
  Dialogs->Answers = {Folder.filePath("zoom.png"), Folder.filePath("reihe.png"),
                      Folder.filePath("messfenster.png")};
  Export(*Analysis, "Zoom als PNG…");
  Export(*Analysis, "Reihe als PNG…");
  Export(*Analysis, "Messfenster als PNG…");
  EXPECT_EQ(Analysis->FileStatus->text(), QStringLiteral("Gespeichert: messfenster.png"));
  const QImage zoom(Folder.filePath("zoom.png"));
  const QImage series(Folder.filePath("reihe.png"));
  const QImage measurement(Folder.filePath("messfenster.png"));
  EXPECT_EQ(zoom.size(), Analysis->Zoom->size());
  // QImage's == compares the pixel format too, and a PNG may load in another format than RGB32,
  // hence the conversion.
  EXPECT_EQ(zoom.convertToFormat(QImage::Format_RGB32), Analysis->Zoom->Picture());
  EXPECT_EQ(series.size(), Analysis->Series->Plot->size());
  EXPECT_FALSE(series.isNull());
  EXPECT_EQ(measurement.size(), Form->size());
}

TEST_F(Series, DialogsOpenInTheLastFolderAlsoAfterARestart) {
  MeasureFourPoints();
  const QString first = Folder.filePath("erste");
  // The folder has to exist, or the first export would fail and there would be no last folder to
  // remember.
  ASSERT_TRUE(QDir().mkpath(first));
  // The empty second answer stands for a dialog the user cancels.
  Dialogs->Answers = {first + "/reihe.csv", QString()};
  Export(*Analysis, "Reihe als CSV…");
  Export(*Analysis, "Reihe als CSV…");  // cancelled: nothing written, nothing said
  ASSERT_EQ(Dialogs->OpenedAt.size(), 2);
  // Within one window the next dialog for the same export proposes the whole last path, file name
  // included.
  EXPECT_EQ(Dialogs->OpenedAt[1], first + "/reihe.csv");
  EXPECT_EQ(Analysis->FileStatus->text(), QStringLiteral("Gespeichert: reihe.csv"));

  // A new window, as after a restart, opens its dialogs there too.
  TAnalysisWindow again;
  auto dialogs = std::make_unique<StandInDialogs>();
  // The window takes ownership of the dialogs, so this plain pointer is kept to look at them
  // afterwards; it is valid only while `again` holds them.
  StandInDialogs* seen = dialogs.get();
  again.SetFileDialogs(std::move(dialogs));
  again.OpenRecording();
  ASSERT_EQ(seen->OpenedAt.size(), 1);
  // A recording to open has no file name to propose, so the dialog gets the folder alone.
  EXPECT_EQ(seen->OpenedAt[0], first);
}

TEST_F(Series, ExportsThatCannotBeWrittenSaySo) {
  Export(*Analysis, "Reihe als CSV…");
  EXPECT_TRUE(Analysis->FileStatus->text().contains(QStringLiteral("Reihe ist leer")));
  Export(*Analysis, "Puffer mit Ankünften als CSV…");
  EXPECT_TRUE(Analysis->FileStatus->text().contains(QStringLiteral("noch kein Puffer")));
  EXPECT_TRUE(Dialogs->OpenedAt.isEmpty()) << "no dialog for nothing to write";

  MeasureFourPoints();
  // The folder "fehlt" is never created, so neither file can be opened for writing.
  Dialogs->Answers = {Folder.filePath("fehlt/reihe.csv"), Folder.filePath("fehlt/zoom.png")};
  Export(*Analysis, "Reihe als CSV…");
  // Only the beginning is compared, since the reason after the colon may differ between systems.
  EXPECT_TRUE(Analysis->FileStatus->text().startsWith(
      QStringLiteral("reihe.csv konnte nicht gespeichert werden: ")))
      << Analysis->FileStatus->text().toStdString();
  Export(*Analysis, "Zoom als PNG…");
  EXPECT_TRUE(Analysis->FileStatus->text().startsWith(
      QStringLiteral("zoom.png konnte nicht gespeichert werden: ")));
  EXPECT_FALSE(QFile::exists(Folder.filePath("fehlt/reihe.csv")));
}

// The Reihe tab's button writes the lab report on the series shown, with the
// devices it was measured with; an empty series gets no dialog and no file.
TEST_F(Series, TheReportButtonWritesTheSeriesWithItsDevicesAsAPdf) {
  QTest::mouseClick(Analysis->Series->ReportButton, Qt::LeftButton);
  EXPECT_TRUE(Analysis->FileStatus->text().contains(QStringLiteral("Reihe ist leer")));
  EXPECT_TRUE(Dialogs->OpenedAt.isEmpty()) << "no dialog for nothing to write";

  MeasureFourPoints();
  const QString path = Folder.filePath("protokoll.pdf");
  Dialogs->Answers = {path};
  QTest::mouseClick(Analysis->Series->ReportButton, Qt::LeftButton);
  EXPECT_EQ(Analysis->FileStatus->text(), QStringLiteral("Gespeichert: protokoll.pdf"));
  ASSERT_TRUE(QFile::exists(path));
  const QString text = QString::fromStdString(PdfText(path));
  const std::vector<wave::DeviceInfo> devices = wave::ListDevices(false);
  // Fatal, because `front()` on an empty vector is undefined.
  ASSERT_FALSE(devices.empty());
  EXPECT_TRUE(text.contains(QString::fromStdString(devices.front().name))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("44100"))) << "the sample rate";
  // No German locale is set in this test, so each distance may stand in the report with a comma or
  // a point.
  for (const char* distance : {"0,25", "0,5", "0,75", "1"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(distance)) ||
                text.contains(QString::fromLatin1(distance).replace(',', '.')))
        << distance;
  }
}

}  // namespace
}  // namespace analysis::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window beside a measurement on the bench, driven as a user
// drives it: the live result and its advice, typed inputs accepted or refused,
// a new run and the reset, the projector view, the way back from the
// measurement window, and the place of the window on the screen.
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTranslator>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/Version.h"
#include "app/analysis/Chart.h"
#include "app/analysis/LevelMeters.h"
#include "app/analysis/NumberField.h"
#include "app/analysis/ProjectorView.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/UserNumber.h"
#include "app/devices/AudioSettingsDialog.h"
#include "app/guide/GuideWindow.h"
#include "app/texts/Language.h"
#include "app/texts/Texts.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/PaintBox.h"
#include "platform/drawing/QtConvert.h"
#include "tests/analysis/AnalysisFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/Translation.h"

namespace analysis::test {
namespace {

// Counts only pixels of exactly `colour`; edges blended with the background do not count, so the
// result is a lower bound for what is drawn. The mask drops the top byte, which holds alpha and
// says nothing about the colour.
int PixelsOf(const QImage& picture, TColor colour) {
  int count = 0;
  const QRgb wanted = ToQRgb(colour);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x)
      count += (picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
  }
  return count;
}

// `text` as a chart's scale writes it in `font`: black on its white cell.
QImage TextCell(const TFont& font, const std::string& text) {
  // The size of the text depends on the font and is needed before the cell can be made, so a
  // throwaway picture of one pixel carries the canvas that measures it.
  QImage probe(1, 1, QImage::Format_RGB32);
  TCanvas measure(&probe);
  measure.Font = font;
  QImage cell(measure.TextWidth(text), measure.TextHeight(text), QImage::Format_RGB32);
  TCanvas canvas(&cell);
  canvas.Font = font;
  // A new QImage holds undefined pixels. The solid white brush gives the text its background, and
  // Contains compares that background along with the digits.
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = clWhite;
  canvas.TextOut(0, 0, text);
  return cell;
}

// Whether `part` appears pixel for pixel somewhere in `picture` (both RGB32).
bool Contains(const QImage& picture, const QImage& part) {
  // RGB32 takes four bytes per pixel. memcmp compares the unused fourth byte too, so both pictures
  // must be in this format.
  const int rowBytes = part.width() * 4;
  // The bounds keep `part` wholly inside: a cell 12 rows high in a picture of 100 is tried from y
  // = 0 to y = 88. A part larger than the picture is tried nowhere and counts as not found.
  for (int y = 0; y + part.height() <= picture.height(); ++y) {
    for (int x = 0; x + part.width() <= picture.width(); ++x) {
      int row = 0;
      // Stops at the first row that differs, so a position that does not match mostly costs a
      // single comparison. Only a full match brings `row` up to the part's height.
      while (row < part.height() && std::memcmp(picture.constScanLine(y + row) + x * 4,
                                                part.constScanLine(row), rowBytes) == 0) {
        ++row;
      }
      if (row == part.height()) return true;
    }
  }
  return false;
}

// The tick labels with a decimal fraction (from "0.1" to "9.9" with
// `separator`) found in the picture.
QStringList FractionLabels(const QImage& picture, const TFont& font, char separator) {
  // Tries 10 × 9 = 90 labels and lists the hits by value, not by their place in the picture.
  // Tenths start at 1, so a tick written "1.0" is not looked for.
  QStringList found;
  for (char whole = '0'; whole <= '9'; ++whole) {
    for (char tenth = '1'; tenth <= '9'; ++tenth) {
      const std::string label{whole, separator, tenth};
      if (Contains(picture, TextCell(font, label))) found << QString::fromStdString(label);
    }
  }
  return found;
}

// ---- The live result ------------------------------------------------------------------

TEST_F(AnalysisOnBench, ShowsTheDelayWithItsErrorAndTheSpeedOfSoundOnceTheDistanceIsTyped) {
  // Set after SetUp has built the window but before the first result is written, so the numbers
  // read below have a decimal comma.
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  StartOnTheLeftChannel();
  Record(12);

  const ResultData& shown = Analysis->Result->Shown();
  ASSERT_TRUE(shown.delay.valid);
  // Twelve buffers were recorded. Up to two may be missing from the statistics, and outliers are
  // added because `n` does not include them.
  EXPECT_GE(shown.delay.n + shown.delay.outliers, 10);
  // A frame lasts 1000 / 44100 = 0.0227 ms, so the tolerance is about a seventy-fifth of a frame:
  // the delay must be resolved far below the sample spacing.
  EXPECT_NEAR(shown.delay.mean, ExactDelayMs(), 0.0003) << "within 0.3 us of the room";
  ASSERT_TRUE(shown.delay.spread);
  EXPECT_NEAR(shown.right.mean - shown.left.mean, ExactDelayMs(), 0.001);
  EXPECT_TRUE(Analysis->Result->Delay->text().contains(Analysis->Result->DelayText()));
  EXPECT_TRUE(Analysis->Result->DelayText().contains(QLatin1Char(',')))
      << "the locale's decimal point: " << Analysis->Result->DelayText().toStdString();
  EXPECT_EQ(Analysis->Verdict->text(),
            AnalysisTexts::Verdict(measure::Verdict::kAccepted, measure::ChannelState::kOk,
                                   measure::ChannelState::kOk));
  EXPECT_TRUE(Analysis->Warnings->text().isEmpty()) << Analysis->Warnings->text().toStdString();
  // Without a distance there is no speed; the label asks for Δd instead of showing a number.
  EXPECT_TRUE(Analysis->Result->Speed->text().contains(QStringLiteral("Δd eingeben")));

  Type(Analysis->Result->Distance, QStringLiteral("0,5"));
  const SpeedResult speed = Analysis->Result->SpeedNow();
  ASSERT_TRUE(speed.speed.valid);
  // Half a metre at about 343.4 m/s takes 1.456 ms. The 0.0003 ms allowed above is 0.02 % of that,
  // or 0.07 m/s, which leaves room within 0.15.
  EXPECT_NEAR(speed.speed.value, wave::bench::SpeedOfSound(Room), 0.15);
  // The speed is distance over delay, so the relative uncertainties add in quadrature. The
  // uncertainty field has not been touched and stands at 0.001 m: 0.001 / 0.5 is 0.2 %, about 0.7
  // m/s, which is the floor however many clicks are averaged.
  const double relative = std::hypot(0.001 / 0.5, shown.delay.sem / shown.delay.mean);
  EXPECT_NEAR(speed.speed.uncertainty, speed.speed.value * relative, 1e-9);
  EXPECT_TRUE(Analysis->Result->Speed->text().contains(Analysis->Result->SpeedText()));
  // Cramer's formula: 343.987 m/s at 20 °C and 50 %, 343.359 m/s in dry air.
  EXPECT_TRUE(Analysis->Result->Expected->text().startsWith(
      QStringLiteral("Erwartet bei 20,0 °C und 50 % Luftfeuchte: 344,0 m/s; Abweichung ")))
      << Analysis->Result->Expected->text().toStdString();
  // The bench's air is dry: the measured speed is about 0.2 % below the humid air's.
  EXPECT_NEAR(speed.expected.deviationPercent,
              (wave::bench::SpeedOfSound(Room) / speed.expected.expected - 1) * 100, 0.05);
  Type(Analysis->Result->Humidity, QStringLiteral("0"));
  EXPECT_NEAR(Analysis->Result->SpeedNow().expected.expected, 343.359, 1e-3);
  EXPECT_TRUE(
      Analysis->Result->Expected->text().contains(QStringLiteral("und 0 % Luftfeuchte: 343,4 m/s")))
      << Analysis->Result->Expected->text().toStdString();
  Type(Analysis->Result->Humidity, QStringLiteral("50"));
  // The same speed whether the distance is typed with a point or a comma.
  Type(Analysis->Result->Distance, QStringLiteral("0.5"));
  // Exact equality is right here: both texts give the same 0.5, and no buffer was recorded in
  // between that could move the delay.
  EXPECT_EQ(Analysis->Result->SpeedNow().speed.value, speed.speed.value);
  // A distance a class mistyped tenfold gives a speed far off: the window says
  // that the result is most likely wrong, and takes it back once corrected.
  EXPECT_TRUE(Analysis->Warnings->text().isEmpty()) << Analysis->Warnings->text().toStdString();
  // 0.05 m over 1.456 ms is about 34 m/s, a tenth of the expected speed. The delay itself is
  // unchanged, so only the typed distance can raise the warning.
  Type(Analysis->Result->Distance, QStringLiteral("0,05"));
  EXPECT_TRUE(Analysis->Result->SpeedNow().expected.farOff);
  EXPECT_TRUE(Analysis->Warnings->text().startsWith(
      QStringLiteral("Die Schallgeschwindigkeit liegt weit neben dem erwarteten Wert")))
      << Analysis->Warnings->text().toStdString();
  SavePicture(*Analysis, "analysis-speed-far-off.png");
  Type(Analysis->Result->Distance, QStringLiteral("0,5"));
  EXPECT_TRUE(Analysis->Warnings->text().isEmpty()) << Analysis->Warnings->text().toStdString();

  // The left microphone at 0.10 m hears the click at half of full scale, the
  // right one at 0.60 m at a twelfth.
  const auto& meters = Analysis->Meters->Shown();
  EXPECT_NEAR(meters[0].peak, 0.5, 0.1);
  // The peak falls as one over the distance. The right microphone is 0.60 / 0.10 = 6 times as far
  // away, so 0.5 becomes about 0.083.
  EXPECT_NEAR(meters[1].peak, 0.5 / 6, 0.03);
  EXPECT_FALSE(meters[0].clipped);

  const ClickTrace& trace = Analysis->Trace();
  ASSERT_EQ(trace.Frames(), kFrames);
  // The arrivals are in frames and the room's delay in ms, hence the conversion: 1.456 ms × 44.1
  // is about 64.2 frames. The tolerance of 0.05 frames is about 1.1 µs.
  EXPECT_NEAR(trace.rightArrival - trace.leftArrival, ExactDelayMs() * kRate / 1000, 0.05);
  // The focus must enclose both arrivals, or the zoom would cut off one of the two clicks.
  EXPECT_LT(trace.focusBegin, trace.leftArrival);
  EXPECT_GT(trace.focusEnd, trace.rightArrival);
  const QImage zoom = Analysis->Zoom->Picture();
  EXPECT_GT(PixelsOf(zoom, kLeftColour), 20) << "the left channel in blue";
  EXPECT_GT(PixelsOf(zoom, kRightColour), 20) << "the right channel in red";
  SavePicture(*Analysis, "analysis-live.png");
}

// Presses Start directly, because StartOnTheLeftChannel would clear R. With both outputs playing,
// the left microphone clips while the right one stays within range, and one clipped channel is
// enough to refuse the click.
TEST_F(AnalysisOnBench, TheDefaultClickOnBothChannelsClipsAndTheAdviceSaysWhatToDo) {
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);  // L and R both set
  Record(6);
  const QString verdict = Analysis->Verdict->text();
  EXPECT_EQ(verdict,
            AnalysisTexts::Verdict(measure::Verdict::kClipped, measure::ChannelState::kClipped,
                                   measure::ChannelState::kOk));
  EXPECT_TRUE(verdict.contains(QStringLiteral("linke Kanal ist übersteuert")));
  EXPECT_TRUE(verdict.contains(QStringLiteral("nur auf einem Kanal"))) << verdict.toStdString();
  EXPECT_TRUE(Analysis->Meters->Shown()[0].clipped);
  // Six buffers were recorded, yet none may enter the delay: the label must say that there is no
  // valid click rather than show a doubtful number.
  EXPECT_FALSE(Analysis->Result->Shown().delay.valid);
  EXPECT_TRUE(Analysis->Result->Delay->text().contains(QStringLiteral("noch kein gültiger Klick")));
  SavePicture(*Analysis, "analysis-clipped.png");
}

TEST_F(AnalysisOnBench, AMonoInputIsSaidInPlainWords) {
  // `Room` is only the fixture's copy of the settings; a change reaches the bench with the call to
  // Configure.
  Room.mono = true;
  wave::bench::Configure(Room);
  StartOnTheLeftChannel();
  Record(4);
  EXPECT_TRUE(Analysis->Warnings->text().startsWith(QStringLiteral("Beide Kanäle sind gleich")))
      << Analysis->Warnings->text().toStdString();
}

// A loudspeaker aimed at the left microphone of a reverberant classroom: the
// reverberation under every click limits the accuracy. The window says so in
// words a class can act on, every line of its advice can be scrolled to, and
// the speed of sound carries the larger uncertainty.
TEST_F(AnalysisOnBench, AReverberantRoomsLimitIsSaidAndInTheUncertainty) {
  Room.room = wave::bench::RoomKind::Classroom;
  Room.response = wave::bench::Response::Speaker;
  // Sound takes 1 s to fall by 60 dB here. The buffers, with a click in each, follow one another
  // every 4096 / 44100 = 93 ms, in which it falls by less than 6 dB, so each new click lies on the
  // clear remains of those before it.
  Room.classroom.rt60 = 1.0;
  Room.classroom.aim = wave::room::Aim::Left;
  Room.classroom.angleDegrees = 90;
  Room.classroom.offAxisDb = 60;
  // The microphones are 0.6 - 0.3 = 0.3 m apart, the distance typed further down. Change one and
  // the other must follow.
  Room.left = 0.3;
  Room.right = 0.6;
  Room.gainLeft = Room.gainRight = 3;
  Room.noise = 0.0002;
  wave::bench::Configure(Room);
  StartOnTheLeftChannel();
  // 24 buffers last about 2.2 s, more than twice the reverberation time, so the build-up at the
  // start does not make up the whole measurement.
  Record(24);
  Type(Analysis->Result->Distance, QStringLiteral("0,3"));
  const QString warnings = Analysis->Warnings->text();
  EXPECT_TRUE(
      warnings.contains(QStringLiteral("Der Nachhall der vorigen Klicks liegt unter jedem "
                                       "Klick gleich")))
      << warnings.toStdString();
  const ResultData& shown = Analysis->Result->Shown();
  ASSERT_TRUE(shown.delay.spread);
  // The delay and its standard error are in ms, so 0.001 is one microsecond. The next check ties
  // the two together: the mean may be off by more than in the quiet room, but only as far as the
  // stated error covers it.
  EXPECT_GT(shown.delay.sem, 0.001) << "a microsecond or more";
  EXPECT_LE(std::fabs(shown.delay.mean - ExactDelayMs()), 3 * shown.delay.sem);
  const SpeedResult speed = Analysis->Result->SpeedNow();
  EXPECT_GT(speed.speed.uncertainty, 1.0) << "m/s";

  // A distance mistyped tenfold adds a third warning: more than the tab holds.
  Type(Analysis->Result->Distance, QStringLiteral("0,03"));
  QCoreApplication::processEvents();  // the scroll area takes the new texts' size
  SavePicture(*Analysis, "analysis-reverberant.png");
  auto* advice = Analysis->findChild<QScrollArea*>(QStringLiteral("Advice"));
  ASSERT_NE(advice, nullptr);
  EXPECT_GT(advice->verticalScrollBar()->maximum(), 0) << "three warnings need the scroll bar";
  advice->verticalScrollBar()->setValue(advice->verticalScrollBar()->maximum());
  // Moves the viewport's rectangle into the coordinates of the scrolled content, in which the
  // label's geometry is given. Scrolled by 40, a viewport 100 rows high shows rows 40 to 139.
  const QRect shownPart =
      advice->viewport()->rect().translated(0, advice->verticalScrollBar()->value());
  const QRect last = Analysis->Warnings->geometry();
  EXPECT_GE(shownPart.bottom(), last.bottom()) << "the last line of the advice can be read";
  SavePicture(*Analysis, "analysis-reverberant-scrolled.png");
}

// ---- Inputs ------------------------------------------------------------------------------

struct InputCase {
  // Becomes part of the test's name, so it must be unique in the table and consist of letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  int field;  // 0 distance, 1 its uncertainty, 2 temperature, 3 humidity
  const char* text;
  bool refused;
};

// Each row of the table runs as a test of its own, with new windows and a bench set up afresh, so
// a refused text cannot affect the next case.
class Inputs : public AnalysisOnBench, public testing::WithParamInterface<InputCase> {};

TEST_P(Inputs, AreRefusedBesideTheFieldNeverSilently) {
  const InputCase& c = GetParam();
  StartOnTheLeftChannel();
  Record(4);
  // The order is that of the numbers in InputCase::field; the two must be changed together.
  TNumberField* fields[] = {Analysis->Result->Distance, Analysis->Result->DistanceUncertainty,
                            Analysis->Result->Temperature, Analysis->Result->Humidity};
  // A good distance first, with the speed checked to be valid. If the speed is gone afterwards,
  // the text under test is the reason. For field 0 that text replaces this one.
  Type(fields[0], QStringLiteral("0,5"));
  ASSERT_TRUE(Analysis->Result->SpeedNow().speed.valid);

  Type(fields[c.field], QString::fromUtf8(c.text));
  TNumberField* field = fields[c.field];
  EXPECT_EQ(field->Refused(), c.refused);
  EXPECT_EQ(!field->Message->text().isEmpty(), c.refused) << field->Message->text().toStdString();
  // A refusal must come with a visible message. For an accepted text the message is empty, and
  // whether its label is visible does not matter.
  EXPECT_TRUE(field->Message->isVisible() || !c.refused);
  if (c.refused) {
    // A refused field gives no value at all; it does not fall back to the last good one.
    EXPECT_FALSE(field->Value().has_value());
    // Holds for the temperature and the humidity too, although they only feed the expected speed:
    // one refused input withdraws the whole result until it is corrected.
    EXPECT_FALSE(Analysis->Result->SpeedNow().speed.valid) << "no speed from a refused input";
    EXPECT_TRUE(Analysis->Result->Speed->text().contains(QStringLiteral("berichtigen")));
  }
}

// Covers words, values out of range and texts that are numbers in form only, such as "inf". A
// negative distance is accepted because it is a difference, and the right microphone may be the
// nearer one. For the humidity both ends, 0 and 100, are allowed, while -1 and 120 are not.
const InputCase kInputs[] = {
    {"DistanceWord", 0, "halber Meter", true},
    {"DistanceTwoCommas", 0, "0,5,1", true},
    {"DistanceTooFar", 0, "25", true},
    {"DistanceInfinite", 0, "inf", true},
    {"DistanceNegativeAccepted", 0, "-0,5", false},
    {"UncertaintyNegative", 1, "-0,001", true},
    {"UncertaintyTooLarge", 1, "2", true},
    {"UncertaintyWithPoint", 1, "0.002", false},
    {"TemperatureBelowAbsoluteZero", 2, "-300", true},
    {"TemperatureNotANumber", 2, "zwanzig", true},
    {"TemperatureComma", 2, "21,5", false},
    {"HumidityAboveSaturation", 3, "120", true},
    {"HumidityNegative", 3, "-1", true},
    {"HumidityWithPercentSign", 3, "50 %", true},
    {"HumidityWord", 3, "feucht", true},
    {"HumidityComma", 3, "45,5", false},
    {"HumidityPoint", 3, "45.5", false},
    {"HumidityDry", 3, "0", false},
    {"HumiditySaturated", 3, "100", false},
};

INSTANTIATE_TEST_SUITE_P(Table, Inputs, testing::ValuesIn(kInputs),
                         [](const testing::TestParamInfo<InputCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Runs and the reset -------------------------------------------------------------------

TEST_F(AnalysisOnBench, ANewStartIsANewRunAndResetStartsTheStatisticsAgain) {
  StartOnTheLeftChannel();
  Record(6);
  // One of the six buffers may be missing from the count, as the click has to be learnt at the
  // start of a run.
  EXPECT_GE(Analysis->Result->Shown().accepted, 5);
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  EXPECT_FALSE(Analysis->Running());
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_TRUE(Analysis->Running());
  // Refreshes before the bench has recorded anything in the new run, so any count shown now would
  // be left over from the old one.
  Analysis->RefreshNow();
  // Accepted and rejected are added so that neither count can carry over unnoticed.
  EXPECT_EQ(Analysis->Result->Shown().accepted + Analysis->Result->Shown().rejected, 0);
  Record(3);
  EXPECT_LE(Analysis->Result->Shown().accepted + Analysis->Result->Shown().rejected, 3);
  EXPECT_GE(Analysis->Result->Shown().accepted, 2);

  // Unlike a new start, the reset keeps the learnt click. That is why exactly 2 of 2 buffers must
  // be accepted below, while after the new start 2 of 3 were enough.
  QTest::mouseClick(Analysis->Result->ResetButton, Qt::LeftButton);
  EXPECT_FALSE(Analysis->Result->Shown().delay.valid);
  EXPECT_EQ(Analysis->Result->Shown().accepted, 0);
  Record(2);
  EXPECT_EQ(Analysis->Result->Shown().accepted, 2) << "the click learnt before the reset stays";
}

// Nothing is started here: the notice and the title must be there as soon as the two windows are
// joined.
TEST_F(AnalysisOnBench, SaysThatTheMeasurementRunsOnTheSimulatedBench) {
  EXPECT_TRUE(Analysis->BenchNotice->isVisible());
  EXPECT_TRUE(Analysis->BenchNotice->text().startsWith(QStringLiteral("Simulierte Messstrecke")));
  EXPECT_TRUE(Analysis->windowTitle().contains(QStringLiteral("simulierte Messstrecke")));
}

// ---- The projector view -----------------------------------------------------------------

TEST_F(AnalysisOnBench, ProjectorShowsTheDelayOrTheSpeedFullScreenLiveAndEscapeReturns) {
  StartOnTheLeftChannel();
  Record(4);
  // The key works as a shortcut, which Qt gives only to the active window; without the wait the
  // key press could be lost.
  Analysis->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Analysis.get()));
  QTest::keyClick(Analysis.get(), Qt::Key_F11);
  TProjectorView* projector = Analysis->Projector;
  ASSERT_TRUE(projector->isVisible());
  EXPECT_TRUE(projector->windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(projector->Caption->text(), QStringLiteral("Laufzeit L→R"));
  EXPECT_EQ(projector->Value->text(), Analysis->Result->DelayParts().value);
  EXPECT_EQ(projector->Uncertainty->text(), Analysis->Result->DelayParts().uncertainty);
  EXPECT_TRUE(projector->Uncertainty->text().endsWith(QStringLiteral(" ms")));

  // Typed in the analysis window while the projector is open. A valid speed takes the place of the
  // delay at once, with no new buffer and no refresh.
  Type(Analysis->Result->Distance, QStringLiteral("0,5"));
  EXPECT_EQ(projector->Caption->text(), QStringLiteral("Schallgeschwindigkeit"));
  // The projector splits the result over two labels; joined by a space they must give the very
  // text of the analysis window, so the two can never round differently.
  EXPECT_EQ(projector->Value->text() + " " + projector->Uncertainty->text(),
            Analysis->Result->SpeedText());
  // Digits that can be read from the back of a classroom.
  const int screenHeight = projector->screen()->geometry().height();
  // On a screen 1080 pixels high the digits must be at least 135 pixels tall.
  EXPECT_GE(projector->Value->font().pixelSize(), screenHeight / 8);
  EXPECT_GE(projector->Value->sizeHint().width(), projector->width() / 2);

  // Updated live by the window's own timer, the window itself hidden behind it.
  const QString before = projector->Detail->text();
  // Advance only records. RefreshNow is left out on purpose, so the new text can come only while
  // qWaitFor runs the event loop.
  wave::bench::Advance(3 * kFrames);
  EXPECT_TRUE(QTest::qWaitFor([&] { return projector->Detail->text() != before; }, 2000))
      << before.toStdString();
  SavePicture(*projector, "analysis-projector.png");

  // A speed far off says so under the digits, and no more once Δd is right.
  const QString farOff = QStringLiteral("Schallgeschwindigkeit weit daneben");
  EXPECT_FALSE(projector->Detail->text().contains(farOff));
  Type(Analysis->Result->Distance, QStringLiteral("0,05"));
  EXPECT_TRUE(projector->Detail->text().endsWith(QStringLiteral(" · ") + farOff))
      << projector->Detail->text().toStdString();
  SavePicture(*projector, "analysis-projector-far-off.png");
  Type(Analysis->Result->Distance, QStringLiteral("0,5"));
  EXPECT_FALSE(projector->Detail->text().contains(farOff));

  // Leaving the full screen closes only the projector. The button then opens the same one again,
  // so `projector` remains valid.
  QTest::keyClick(projector, Qt::Key_Escape);
  EXPECT_FALSE(projector->isVisible());
  EXPECT_TRUE(Analysis->isVisible());
  QTest::mouseClick(Analysis->ProjectorButton, Qt::LeftButton);
  EXPECT_TRUE(projector->isVisible());
  projector->close();
}

// ---- The way back from the measurement window ---------------------------------------

TEST_F(AnalysisOnBench, ThePlotsMenuAndItsShortcutBringTheWindowBack) {
  // Emits the signal that a right click would cause, so the test does not depend on how the
  // platform delivers context menu events.
  emit Form->PaintBox1->customContextMenuRequested(Form->PaintBox1->rect().center());
  auto* menu = Form->findChild<QMenu*>(QStringLiteral("PlotMenu"));
  ASSERT_NE(menu, nullptr);
  QAction* show = Form->PaintBox1->findChild<QAction*>(QStringLiteral("ShowAnalysis"));
  ASSERT_NE(show, nullptr);
  // Calling first() on an empty list is undefined, so the test has to stop here if the menu has no
  // entries.
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions().first(), show) << "the analysis window first";
  EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("AudioSettingsAction")), nullptr);
  EXPECT_EQ(show->shortcut(), QKeySequence(Qt::Key_F2)) << "shown in the menu beside it";
  EXPECT_EQ(show->text(), QStringLiteral("&Auswertung anzeigen"));
  // While a popup is open Qt holds back the shortcuts of other windows, and F2 below would do
  // nothing.
  menu->close();

  Analysis->close();
  EXPECT_FALSE(Analysis->isVisible());
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QTest::keyClick(Form.get(), Qt::Key_F2);
  EXPECT_TRUE(Analysis->isVisible());
  Analysis->close();
  show->trigger();
  EXPECT_TRUE(Analysis->isVisible());
}

TEST_F(AnalysisOnBench, OffersTheDeviceDialogToo) {
  ASSERT_TRUE(Analysis->AudioButton->isVisible());
  QTest::mouseClick(Analysis->AudioButton, Qt::LeftButton);
  auto* dialog = Analysis->findChild<TAudioSettingsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->close();
  // Carries out a deletion that closing the dialog has put off to the event loop, which this test
  // does not otherwise run. `dialog` must not be used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AnalysisOnBench, TheHelpButtonOpensTheGuideWhichOffersTheAboutBox) {
  QTest::mouseClick(Analysis->HelpButton, Qt::LeftButton);
  auto* guide = Analysis->findChild<TGuideWindow*>(QStringLiteral("Guide"));
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  EXPECT_TRUE(guide->Text->toPlainText().contains(QStringLiteral("Was Sie brauchen")));
  QTest::mouseClick(guide->AboutButton, Qt::LeftButton);
  // Looked up below the analysis window, not below the guide whose button opened it.
  auto* about = Analysis->findChild<QMessageBox*>(QStringLiteral("About"));
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal()) << "the measurement goes on while it is open";
  EXPECT_TRUE(about->text().contains(QStringLiteral("Zerdak ") + kZerdakVersion));
  EXPECT_TRUE(about->text().contains(QStringLiteral("GNU General Public License, Version 3")));
  about->close();
  // Closing the box only schedules its deletion. Sending the deferred deletes by hand lets the
  // next line see that it is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Analysis->findChild<QMessageBox*>(QStringLiteral("About")), nullptr);
  // F1 in either window brings the same guide back rather than a second one.
  for (QWidget* window :
       {static_cast<QWidget*>(Analysis.get()), static_cast<QWidget*>(Form.get())}) {
    // Closing the guide hides it but does not delete it, unlike the about box, so the pointer
    // holds through both rounds and the final count is one.
    guide->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_TRUE(guide->isVisible()) << window->objectName().toStdString();
  }
  EXPECT_EQ(Analysis->findChildren<TGuideWindow*>().size(), 1);
}

TEST_F(AnalysisOnBench, TheMeasurementWindowsPlotIsItsOwn) {
  // A buffer through the joined window's handler and the same buffer through a
  // window of its own give the same plot. The handler is the window's own: the
  // analysis window takes its buffers from the run, not from the handler.
  std::vector<char> bytes(kFrames * 4, 0);
  // Interleaved 16-bit stereo: frame i starts at byte 4 × i, left first, right two bytes on. The
  // two channels differ in shape and height, so a mix-up of channels would show in the plot.
  for (int i = 0; i < kFrames; ++i) {
    const int16_t left = static_cast<int16_t>(20000 * std::sin(i * 0.05));
    const int16_t right = static_cast<int16_t>(-9000 * std::cos(i * 0.02));
    std::memcpy(&bytes[i * 4], &left, 2);
    std::memcpy(&bytes[i * 4 + 2], &right, 2);
  }
  Form->CheckBoxMicR->setChecked(true);
  int32_t size = kFrames * 4;
  ASSERT_TRUE(Form->AudioIn1->OnBufferFilled()(bytes.data(), size));
  TForm1 plain;
  plain.show();
  plain.CheckBoxMicR->setChecked(true);
  // Set again so that both windows are given the same 16384 bytes, whatever the first call did to
  // the variable it was passed.
  size = kFrames * 4;
  plain.AudioIn1BufferFilled(bytes.data(), size);
  EXPECT_EQ(Form->PaintBox1->Picture(), plain.PaintBox1->Picture());
  EXPECT_EQ(Form->TriggerTime, plain.TriggerTime);
  // The joined window's handler has just taken a buffer, yet the analysis window has none, which
  // shows that its buffers do not come by way of the handler.
  EXPECT_FALSE(Analysis->Live().HasBuffer());
}

TEST_F(AnalysisOnBench, SpeaksEnglishWhenAsked) {
  // Installed before `english` is built, so that the window takes its texts in that language from
  // the start. The fixture's own window was built earlier and is not looked at here.
  const Translation translation(Language::English);
  ASSERT_TRUE(translation.Installed());
  TAnalysisWindow english;
  english.ObserveRun(*Form->Run);  // which says that it runs on the bench
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(english.OpenButton->text(), QStringLiteral("&Open recording…"));
  EXPECT_EQ(english.windowTitle(), QStringLiteral("Zerdak – Analysis (simulated bench)"));
  EXPECT_EQ(english.Verdict->text(), QStringLiteral("Press Start in the measurement window."));
  EXPECT_EQ(AnalysisTexts::Verdict(measure::Verdict::kClipped, measure::ChannelState::kClipped,
                                   measure::ChannelState::kOk),
            QStringLiteral("The left channel is clipped: the click reaches full scale. Turn the "
                           "volume or the input level down, or play the click on one channel "
                           "only (clear L or R in the measurement window)."));
  EXPECT_TRUE(AnalysisTexts::About(QStringLiteral("9.9"))
                  .contains(QStringLiteral("GNU General Public License, version 3")));
}

struct AxisLanguage {
  const char* name;
  Language language;
  QLocale locale;
  // The labels must be found with `separator` and must not be found with `other`. The second check
  // catches an axis that ignores the language.
  char separator;  // the decimal separator of the labels
  char other;
};

class AxisLabels : public AnalysisOnBench, public testing::WithParamInterface<AxisLanguage> {};

// The zoom's time axis runs in half milliseconds: its labels have the
// decimal separator of the window's other numbers, whatever the measurement
// window's scale writes.
TEST_P(AxisLabels, HaveTheLanguagesDecimalSeparator) {
  const AxisLanguage& c = GetParam();
  // The locale and the translation are both in place before the first buffer, so the zoom examined
  // below was drawn under them.
  DefaultLocale locale(c.locale);
  const Translation translation(c.language);
  ASSERT_TRUE(translation.Installed());
  StartOnTheLeftChannel();
  Record(4);
  const QImage& zoom = Analysis->Zoom->Picture();
  const QStringList shown = FractionLabels(zoom, Analysis->Zoom->Font, c.separator);
  // At half-millisecond steps every second tick is a fraction, such as 0.5, 1.5 and 2.5; the whole
  // numbers between them carry no separator and are not counted.
  EXPECT_GE(shown.size(), 3) << shown.join(' ').toStdString();
  const QStringList other = FractionLabels(zoom, Analysis->Zoom->Font, c.other);
  EXPECT_TRUE(other.isEmpty()) << other.join(' ').toStdString();
}

// The two rows mirror each other: the separator one language requires is the one the other
// forbids, so no fixed separator could pass both.
INSTANTIATE_TEST_SUITE_P(
    Languages, AxisLabels,
    testing::Values(AxisLanguage{"english", Language::English,
                                 QLocale(QLocale::English, QLocale::UnitedKingdom), '.', ','},
                    AxisLanguage{"german", Language::German,
                                 QLocale(QLocale::German, QLocale::Germany), ',', '.'}),
    CaseName{});

// ---- Its place on the screen -------------------------------------------------------------

TEST(Placement, BelowTheMeasurementWindowSoThatBothFitA1366By768Screen) {
  const QRect measurement(263, 77, TForm1::kOuterWidth, TForm1::kOuterHeight);
  const struct {
    QRect available, expected;
  } cases[] = {
      {QRect(0, 0, 1366, 768), QRect(0, 440, 1366, 328)},
      {QRect(0, 0, 1920, 1050), QRect(0, 440, 1920, 610)},
      {QRect(0, 0, 800, 600), QRect(0, 440, 1366, 328)},  // never below the design
  };
  // The frame starts at row 440 and takes the rest of the available height: 768 - 440 = 328 and
  // 1050 - 440 = 610. On 800 × 600 only 160 rows are left, so the size stays at 1366 × 328 and the
  // window reaches past the screen rather than over the measurement window.
  for (const auto& c : cases) {
    const QRect frame = AnalysisFrame(measurement, c.available);
    EXPECT_EQ(frame, c.expected);
    EXPECT_FALSE(frame.intersects(measurement));
  }
  const QRect screen(0, 0, 1366, 768);
  EXPECT_TRUE(screen.contains(AnalysisFrame(measurement, screen)));
}

TEST_F(AnalysisOnBench, EverythingFitsTheSpaceBelowTheMeasurementWindow) {
  // 1366 x 328 with a frame of 8 x 34 pixels.
  const QSize client(1358, 294);
  // The layout's minimum is what Qt needs to show every widget uncut. If a longer text or a new
  // widget raises it above 1358 × 294, the window no longer fits below the other on the smallest
  // screen.
  const QSize needed = Analysis->layout()->minimumSize();
  EXPECT_LE(needed.width(), client.width());
  EXPECT_LE(needed.height(), client.height());
  PlaceAnalysisWindow(*Form, *Analysis);
  // Offscreen the measurement window has no frame yet: the designed one is assumed.
  const QRect frame = AnalysisFrame(QRect(263, 77, TForm1::kOuterWidth, TForm1::kOuterHeight),
                                    Form->screen()->availableGeometry());
  EXPECT_EQ(Analysis->pos(), frame.topLeft());
  // pos() includes the window's frame but size() does not, so the 8 × 34 pixels of the frame come
  // off the size only.
  EXPECT_EQ(Analysis->size(), frame.size() - QSize(8, 34));
  EXPECT_GE(Analysis->height(), client.height());
}

}  // namespace
}  // namespace analysis::test

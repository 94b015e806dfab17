// SPDX-License-Identifier: GPL-3.0-or-later
// The series assistant in the Reihe tab, on the bench's manual clock, as a
// class would use it: a planned series typed in, the microphone moved on the
// bench between the points through a few positions on the way, each point
// stored by itself and held against the bench's exact delay, the fitted speed
// of sound against the bench's air; with two microphones and with a reference
// channel on either side. And what it says first about the inputs.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/analysis/AssistantPanel.h"
#include "app/analysis/SeriesPanel.h"
#include "tests/analysis/AnalysisFixture.h"

namespace analysis::test {
namespace {

using measure::AssistantState;

// How the inputs are connected, and which microphone the class moves.
struct SetupCase {
  const char* name;
  int setup;              // the index in the setup list: 0 A, 1 B
  int moved;              // the channel whose microphone is moved
  double fixed;           // metres from the loudspeaker of the one that stays
  int latency;            // frames
  const char* plan[3];    // from, to, step; or nothing and
  const char* list;       // the distances typed
  double start;           // metres the moved microphone stands at first
  const char* checkSaid;  // the input check's sentence
};

// A planned distance as a German instruction names it; the plans here are in cm.
QString Metres(double metres) {
  return QLocale(QLocale::German).toString(metres, 'f', 2) + QStringLiteral(" m");
}

void PrintTo(const SetupCase& c, std::ostream* out) {
  *out << c.name;
}

class AssistantOnBench : public AnalysisOnBench {
 protected:
  TAssistantPanel* Panel() const { return Analysis->Series->Assistant; }
  const SeriesModel& Shown() const { return Analysis->Model().Series(); }
  AssistantState State() const { return Shown().Status().state; }
  QString Says() const { return Panel()->Instruction->text(); }

  // Records buffer by buffer until `done` holds, at most `most` buffers.
  bool RecordUntil(const std::function<bool()>& done, int most) {
    for (int i = 0; i < most; ++i) {
      Record(1);
      if (done()) return true;
    }
    return false;
  }

  // Moves the microphone on `channel` to `metres` through `steps` positions on
  // the way, one buffer at each, as a hand moves it.
  void MoveMicrophone(int channel, double metres, int steps) {
    double& at = channel == 0 ? Room.left : Room.right;
    const double from = at;
    for (int k = 1; k <= steps; ++k) {
      at = from + (metres - from) * k / (steps + 1);
      wave::bench::Configure(Room);
      Record(1);
    }
    at = metres;
    wave::bench::Configure(Room);
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// ---- A series of six distances ----------------------------------------------------------

class SixDistances : public AssistantOnBench, public testing::WithParamInterface<SetupCase> {};

TEST_P(SixDistances, EachPointByItselfAndTheSpeedOfSoundWithinAThousandth) {
  const SetupCase& c = GetParam();
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  (c.moved == 0 ? Room.right : Room.left) = c.fixed;
  (c.moved == 0 ? Room.gainRight : Room.gainLeft) = c.fixed < 0.05 ? 0.1 : 1.0;  // not clipped
  (c.moved == 0 ? Room.left : Room.right) = c.start;
  Room.latency = c.latency;
  wave::bench::Configure(Room);
  StartOnTheLeftChannel();
  Record(2);

  Analysis->Tabs->setCurrentWidget(Analysis->Series);
  TAssistantPanel* panel = Panel();
  Type(panel->From, c.plan[0]);
  Type(panel->To, c.plan[1]);
  Type(panel->Step, c.plan[2]);
  QTest::keyClicks(panel->List, QString::fromUtf8(c.list));
  panel->Setup->setCurrentIndex(c.setup);
  Click(panel->StartButton);
  ASSERT_TRUE(Shown().Assisting()) << panel->Message->text().toStdString();
  ASSERT_EQ(Shown().Entries().Size(), 6);
  EXPECT_EQ(Says(), QStringLiteral("Der Eingang wird geprüft …"));
  EXPECT_EQ(panel->Check->text(), QStringLiteral("0 von 8 Klicks geprüft."));

  ASSERT_TRUE(RecordUntil([&] { return Shown().Check().Complete(); }, 10));
  EXPECT_TRUE(panel->Check->text().contains(QString::fromUtf8(c.checkSaid)))
      << panel->Check->text().toStdString();
  const double sign = Shown().Check().ReferenceChannel() == 1 ? -1.0 : 1.0;
  // The class reads the instruction before it moves the microphone.
  Record(6);

  std::vector<double> exactMs;
  bool sawMoving = false, sawMeasuring = false;
  for (int point = 0; point < 6; ++point) {
    const double distance = Shown().Status().targetDistanceM;
    EXPECT_TRUE(Says().contains(Metres(distance))) << Says().toStdString();
    const double position = c.setup == 0 ? c.fixed + distance : distance;
    MoveMicrophone(c.moved, position, 3);
    exactMs.push_back(sign * ExactDelayMs());
    ASSERT_TRUE(RecordUntil(
        [&] {
          sawMoving |= Says() == QStringLiteral("Mikrofon wird bewegt …");
          sawMeasuring |= Says().startsWith(QStringLiteral("Messe: "));
          if (point == 2 && Says().startsWith(QStringLiteral("Messe: ")))
            SavePicture(*Analysis, ("analysis-assistant-" + std::string(c.name) + ".png").c_str());
          return Shown().Points().size() == size_t(point + 1);
        },
        60))
        << "point " << point << ": " << Says().toStdString();
    if (point < 5) {
      EXPECT_EQ(Says(), QStringLiteral("Punkt gespeichert. Nächster Abstand: %1.")
                            .arg(Metres(Shown().Status().targetDistanceM)));
    }
  }
  EXPECT_TRUE(sawMoving);
  EXPECT_TRUE(sawMeasuring);
  EXPECT_EQ(State(), AssistantState::kDone);
  EXPECT_EQ(Says(), QStringLiteral("Reihe fertig: alle Abstände sind gemessen."));
  SavePicture(*Analysis, ("analysis-assistant-" + std::string(c.name) + "-done.png").c_str());

  const std::vector<measure::SeriesPoint>& points = Shown().Points();
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].timeMs, exactMs[i], 0.0005) << "point " << i << ", within 0.5 us";
    EXPECT_LE(points[i].stdErrorMs, 0.0005) << "point " << i;
    EXPECT_GE(points[i].clicks, 8) << "point " << i << ", the outliers left out";
    EXPECT_EQ(points[i].kind, measure::PointKind::kDelay);
  }
  const measure::SeriesFit& fit = Shown().Fit();
  ASSERT_TRUE(fit.valid) << measure::Describe(fit.status);
  const double c0 = wave::bench::SpeedOfSound(Room);
  RecordProperty("speed_error_percent", std::to_string(100.0 * (fit.speed - c0) / c0));
  EXPECT_NEAR(fit.speed, c0, 0.001 * c0);
  EXPECT_TRUE(Analysis->Series->FitText->text().startsWith(QStringLiteral("c = 343,")))
      << Analysis->Series->FitText->text().toStdString();
  EXPECT_EQ(Analysis->Series->Table->rowCount(), 6);
  EXPECT_FALSE(Analysis->Series->Table->item(5, 3)->text().isEmpty()) << "a residual";
}

INSTANTIATE_TEST_SUITE_P(Table, SixDistances,
                         testing::Values(SetupCase{"TwoMicrophones",
                                                   0,
                                                   1,
                                                   0.10,
                                                   0,
                                                   {"0,25", "0,75", "0,1"},
                                                   "",
                                                   0.30,
                                                   "Eingang in Ordnung"},
                                         SetupCase{"ReferenceOnTheLeft",
                                                   1,
                                                   1,
                                                   0.01,
                                                   100,
                                                   {"", "", ""},
                                                   "0,2; 0,3; 0,45 0,6;0,8;1",
                                                   0.5,
                                                   "Referenz links erkannt"},
                                         SetupCase{"ReferenceOnTheRight",
                                                   1,
                                                   0,
                                                   0.01,
                                                   100,
                                                   {"1", "0,25", "0,15"},
                                                   "",
                                                   0.5,
                                                   "Referenz rechts erkannt"}),
                         [](const testing::TestParamInfo<SetupCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- What it says -----------------------------------------------------------------------

TEST_F(AssistantOnBench, AMonoInputDoubledIsTheFirstThingSaid) {
  Room.mono = true;
  wave::bench::Configure(Room);
  StartOnTheLeftChannel();
  Type(Panel()->From, "0,1");
  Type(Panel()->To, "0,5");
  Type(Panel()->Step, "0,1");
  Click(Panel()->StartButton);
  ASSERT_TRUE(RecordUntil([&] { return Shown().Check().Complete(); }, 10));
  EXPECT_EQ(Shown().Check().Findings().front(), measure::InputFinding::kIdenticalChannels);
  EXPECT_TRUE(Panel()->Check->text().startsWith(QStringLiteral("Beide Kanäle sind gleich")))
      << Panel()->Check->text().toStdString();
}

TEST_F(AssistantOnBench, APlanThatCannotBeMeasuredSaysWhy) {
  const struct {
    const char *from, *to, *step, *list, *said;
  } cases[] = {
      {"", "", "", "", "„von“, „bis“ und „Schritt“"},
      {"0,1", "1", "0", "", "Schritt muss größer als 0"},
      {"0,1", "x", "0,1", "", "keine Zahl"},
      {"0", "10", "0,01", "", "mehr als 200 Abstände"},
      {"", "", "", "0,1; 0,2,5", "„0,2,5“ in der Liste"},
  };
  for (const auto& c : cases) {
    Type(Panel()->From, c.from);
    Type(Panel()->To, c.to);
    Type(Panel()->Step, c.step);
    Panel()->List->setText(QString::fromUtf8(c.list));
    Click(Panel()->StartButton);
    EXPECT_FALSE(Shown().Assisting()) << c.said;
    EXPECT_TRUE(Panel()->Message->text().contains(QString::fromUtf8(c.said)))
        << Panel()->Message->text().toStdString();
  }
  Panel()->TargetError->Edit->clear();
  Panel()->List->setText(QStringLiteral("0,3"));
  Click(Panel()->StartButton);
  EXPECT_FALSE(Shown().Assisting()) << "no target for the standard error";
  EXPECT_EQ(Shown().Entries().Size(), 0) << "nothing planned";
}

// ---- Pausing, storing now, repeating and stopping ----------------------------------------

TEST_F(AssistantOnBench, PausedMidPointItWaitsAndMeasuresThePointAgain) {
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  StartOnTheLeftChannel();
  Panel()->List->setText(QStringLiteral("0,4; 0,5"));
  Click(Panel()->StartButton);
  ASSERT_TRUE(RecordUntil([&] { return Shown().Check().Complete(); }, 10));
  Record(6);
  // The microphone already stands where the first point is wanted.
  Click(Panel()->StoreNowButton);
  ASSERT_EQ(Shown().Points().size(), 1u) << Panel()->Message->text().toStdString();
  EXPECT_NEAR(Shown().Points()[0].timeMs, ExactDelayMs(), 0.0005);
  EXPECT_EQ(Shown().Points()[0].distanceM, 0.4) << "stored at the planned distance";

  MoveMicrophone(1, 0.70, 3);
  ASSERT_TRUE(RecordUntil([&] { return State() == AssistantState::kMeasuring; }, 20));
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  Record(1);
  EXPECT_EQ(Says(),
            QStringLiteral("Die Messung läuft nicht: drücken Sie im Messfenster auf Start."));
  EXPECT_EQ(Shown().Status().clicks, 0) << "the clicks of the point under way are discarded";
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  ASSERT_TRUE(RecordUntil([&] { return State() == AssistantState::kDone; }, 60))
      << Says().toStdString();
  EXPECT_NEAR(Shown().Points()[1].timeMs, ExactDelayMs(), 0.0005);

  // A point measured again: its value goes, and the assistant asks for it.
  Analysis->Series->Table->selectRow(0);
  Click(Analysis->Series->RepeatButton);
  EXPECT_EQ(Shown().Points().size(), 1u);
  EXPECT_EQ(Says(), QStringLiteral("Stellen Sie das Mikrofon auf 0,40 m."));
  EXPECT_EQ(Analysis->Series->Table->item(0, 1)->text(), QStringLiteral("wird gemessen"));
  Click(Panel()->StopButton);
  EXPECT_FALSE(Shown().Assisting());
  EXPECT_EQ(Shown().Entries().Size(), 1) << "the distance not measured is dropped, the point stays";
  EXPECT_FALSE(Analysis->Series->RepeatButton->isEnabled());
}

}  // namespace
}  // namespace analysis::test

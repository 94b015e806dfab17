// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement window through a PulseAudio server that goes away while it
// measures: the test's own server is killed (or frozen, so that the audio just
// stops). The program keeps running, shows why and returns to Start; Start
// without a server says so too; once the server is back, Start measures again.
// A server frozen before Start holds the window up only for a moment. Also: a
// chosen device that is gone falls back to the default with a message.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "CycleFixture.h"
#include "app/devices/AudioDeviceChoice.h"
#include "tests/support/PrivatePulseServer.h"
#include "tests/support/PulseServer.h"
#include "tests/support/RunUntil.h"

namespace cycle {
namespace {

using zerdak::test::RunUntil;

constexpr int kPauseMs = 5;  // between rounds of events while waiting

// The window on PortAudio, counting the recorded buffers that show the click.
class WindowOnServer : public testing::Test {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Zerdak"), QStringLiteral("Zerdak")).clear();
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::PortAudio));
    Form = std::make_unique<TForm1>();
    Form->show();
    const TBufferEvent plot = Form->AudioIn1->OnBufferFilled();
    Form->AudioIn1->SetOnBufferFilled([this, plot](void* Buffer, int32_t& Size) {
      const bool result = plot(Buffer, Size);
      ++buffers;
      if (Form->TriggerTime != -999.0f) ++clicks;
      return result;
    });
  }
  void TearDown() override {
    if (Form) Form->close();
    QCoreApplication::sendPostedEvents();
    Form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Presses Start and waits for `count` more buffers with the click in them.
  ::testing::AssertionResult MeasuresClicks(int count) {
    QTest::mouseClick(Form->StartButton, Qt::LeftButton);
    if (!Form->PauseButton->isVisible()) {
      return ::testing::AssertionFailure() << "did not start: " << Form->AudioIn1->FailureText;
    }
    const int wanted = clicks + count;
    if (!RunUntil([&] { return clicks >= wanted; }, 30000, kPauseMs)) {
      return ::testing::AssertionFailure() << clicks << " clicks in " << buffers << " buffers";
    }
    return ::testing::AssertionSuccess();
  }
  QString Message() const { return Form->AudioMessage ? Form->AudioMessage->text() : QString(); }
  std::string Details() const {
    return Form->AudioMessage ? Form->AudioMessage->informativeText().toStdString() : "";
  }

  std::unique_ptr<TForm1> Form;
  int buffers = 0;
  int clicks = 0;
};

struct LossCase {
  const char* name;
  int signal;
};

class ServerGone : public WindowOnServer, public testing::WithParamInterface<LossCase> {};

TEST_P(ServerGone, ShowsTheFailureAndStartWorksOnceTheServerIsBack) {
  zerdak::test::PrivatePulseServer server;
  ZERDAK_START_PRIVATE_PULSE(server);
  ASSERT_TRUE(MeasuresClicks(5));
  EXPECT_EQ(Form->AudioMessage, nullptr);

  server.Signal(GetParam().signal);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(RunUntil([&] { return Form->StartButton->isVisible(); }, 10000, kPauseMs))
      << "still measuring " << clock.elapsed() << " ms after the server went";
  RecordProperty("shown_after_ms", static_cast<int>(clock.elapsed()));
  EXPECT_TRUE(Message().startsWith(QString::fromUtf8("Die Messung ist abgebrochen: ")))
      << Message().toStdString();
  EXPECT_NE(Details().find("device lost: The sound device is no longer available."),
            std::string::npos)
      << Details();
  EXPECT_FALSE(Form->AudioIn1->IsOpen);
  EXPECT_FALSE(Form->AudioOut1->IsOpen);
  SaveWhatTheUserSees(*Form, std::string("failure-server-") + GetParam().name);

  // The window still answers, and Start without a server says why at once.
  if (GetParam().signal == SIGSTOP) {
    server.Signal(SIGCONT);
    server.Signal(SIGKILL);
  }
  QTest::mouseClick(Form->Button2, Qt::LeftButton);
  EXPECT_EQ(Form->TriggerThreshold, 40);
  clock.restart();
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(Form->StartButton->isVisible());
  EXPECT_EQ(Message(), QString::fromUtf8("Die Messung kann nicht beginnen: Das Aufnahmegerät "
                                         "lässt sich nicht öffnen."));
  SaveWhatTheUserSees(*Form, std::string("failure-no-server-after-") + GetParam().name);

  ASSERT_TRUE(server.Start()) << server.Error();
  EXPECT_TRUE(MeasuresClicks(5));
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  EXPECT_TRUE(Form->StartButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerGone,
                         testing::Values(LossCase{"killed", SIGKILL}, LossCase{"frozen", SIGSTOP}),
                         [](const testing::TestParamInfo<LossCase>& info) {
                           return std::string(info.param.name);
                         });

// A frozen server holds up Start only for a moment: the window says that the
// device does not answer, and once the server runs again Start measures.
TEST_F(WindowOnServer, StartWithTheServerFrozenSaysItDoesNotAnswerAndMeasuresOnceItRuns) {
  zerdak::test::PrivatePulseServer server;
  ZERDAK_START_PRIVATE_PULSE(server);
  server.Signal(SIGSTOP);
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_LT(clock.elapsed(), 4000) << "Start waited on the frozen server";
  RecordProperty("answered_after_ms", static_cast<int>(clock.elapsed()));
  EXPECT_TRUE(Form->StartButton->isVisible());
  EXPECT_EQ(Message(), QString::fromUtf8("Die Messung kann nicht beginnen: Das Aufnahmegerät "
                                         "lässt sich nicht öffnen."));
  EXPECT_NE(Details().find("Meldung des Geräts: The sound device does not answer (the sound "
                           "server may be frozen)."),
            std::string::npos)
      << Details();
  SaveWhatTheUserSees(*Form, "failure-start-server-frozen");

  server.Signal(SIGCONT);
  // The open that waited returns once the server runs again.
  ASSERT_TRUE(RunUntil([] { return wave::waveInGetNumDevs() > 0; }, 10000, kPauseMs));
  EXPECT_TRUE(MeasuresClicks(5));
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  EXPECT_TRUE(Form->StartButton->isVisible());
}

TEST_F(WindowOnServer, AChosenDeviceThatIsGoneFallsBackToTheDefaultWithAMessage) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  SaveAudioDeviceChoice({"USB Audio Device: - (hw:1,0)", ""});
  ASSERT_TRUE(MeasuresClicks(3));
  EXPECT_EQ(Message(), QString::fromUtf8("Das gewählte Aufnahmegerät „USB Audio Device: - "
                                         "(hw:1,0)“ ist nicht vorhanden. Gemessen wird mit dem "
                                         "Standardgerät des Systems."));
  EXPECT_EQ(Form->AudioIn1->WaveDevice(), 0);
  SaveWhatTheUserSees(*Form, "device-gone-default-used");
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);

  // A chosen device that is there is the one opened.
  const std::vector<wave::DeviceInfo> devices = wave::ListDevices();
  ASSERT_FALSE(devices.empty());
  const wave::DeviceInfo& last = devices.back();
  SaveAudioDeviceChoice({last.name, last.name});
  Form->AudioMessage->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(MeasuresClicks(3)) << last.name;
  EXPECT_EQ(Form->AudioIn1->WaveDevice(), static_cast<int32_t>(last.number));
  EXPECT_EQ(Form->AudioOut1->WaveDevice(), static_cast<int32_t>(last.number));
  EXPECT_EQ(Form->AudioMessage, nullptr);
}

}  // namespace
}  // namespace cycle

// SPDX-License-Identifier: GPL-3.0-or-later
// Failures in sight: a recording that cannot start, or a stream that stops on
// its own, ends the measurement with a message that names the stream's
// FailureText, and Start works again afterwards and closes that message; a
// playback that cannot start is said while the recording goes on. A stop the
// user asked for says nothing. Pictures of each message go to the test output
// folder.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <string>

#include "CycleFixture.h"
#include "tests/support/CaseName.h"

namespace cycle {
namespace {

using wave::fault::Op;

class Failures : public WindowOnBench {
 protected:
  // The window measures again after the failure has been cleared, and the
  // failure's message no longer stands over the plot.
  void ExpectStartWorksAgain() {
    wave::fault::Clear();
    QTest::mouseClick(Form->StartButton, Qt::LeftButton);
    EXPECT_TRUE(Form->PauseButton->isVisible()) << Form->AudioIn1->FailureText;
    wave::bench::Advance(2 * kFrames);
    Pump();
    EXPECT_TRUE(Form->AudioIn1->Running);
    EXPECT_TRUE(Form->AudioOut1->Running);
    EXPECT_EQ(Message(), nullptr) << Message()->text().toStdString();
    EXPECT_TRUE(Form->findChildren<QMessageBox*>().isEmpty());
  }
  void ExpectStopped() {
    EXPECT_TRUE(Form->StartButton->isVisible());
    EXPECT_FALSE(Form->PauseButton->isVisible());
    EXPECT_FALSE(Form->AudioIn1->IsOpen);
    EXPECT_FALSE(Form->AudioOut1->IsOpen);
  }
  QMessageBox* Message() const { return Form->AudioMessage.data(); }
};

struct StartCase {
  const char* name;
  Op op;
  wave::MMRESULT code;
  const char* sentence;     // the window's German sentence
  const char* failureText;  // the stream's, in the message's details
};

class StartFailure : public Failures, public testing::WithParamInterface<StartCase> {};

TEST_P(StartFailure, ReturnsToStartAndSaysWhy) {
  const StartCase& c = GetParam();
  wave::fault::FailNext(c.op, c.code);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  ExpectStopped();
  ASSERT_NE(Message(), nullptr) << "no message";
  EXPECT_TRUE(Message()->isVisible());
  EXPECT_FALSE(Message()->isModal());
  EXPECT_EQ(Message()->text(), QString::fromUtf8(c.sentence));
  EXPECT_TRUE(Message()->informativeText().endsWith(QString::fromUtf8(c.failureText)))
      << Message()->informativeText().toStdString();
  SaveWhatTheUserSees(*Form, std::string("failure-start-") + c.name);
  ExpectStartWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailure,
    testing::Values(
        StartCase{"no-input-device", Op::InOpen, wave::MMSYSERR_BADDEVICEID,
                  "Die Messung kann nicht beginnen: Das Aufnahmegerät lässt sich nicht öffnen.",
                  "Meldung des Geräts: The device number is out of range."},
        StartCase{"input-does-not-start", Op::InStart, wave::MMSYSERR_NODRIVER,
                  "Die Messung kann nicht beginnen: Das Aufnahmegerät lässt sich nicht öffnen.",
                  "Meldung des Geräts: Error starting wave record: No sound driver is available."}),
    CaseName{});

struct PlaybackCase {
  const char* name;
  Op op;  // the step of the playback's start that fails
  wave::MMRESULT code;
  const char* failureText;
};

class PlaybackFailure : public Failures, public testing::WithParamInterface<PlaybackCase> {};

// Playback that cannot start: recording goes on without the click, the window
// says so; Pause ends the recording and Start tries again. A device that was
// opened before the start failed reports its close later: that close is no
// lost stream and neither stops the recording nor replaces the message.
TEST_P(PlaybackFailure, IsSaidWhileRecordingGoesOn) {
  const PlaybackCase& c = GetParam();
  wave::fault::FailNext(c.op, c.code);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_TRUE(Form->PauseButton->isVisible());
  EXPECT_TRUE(Form->AudioIn1->IsOpen);
  EXPECT_FALSE(Form->AudioOut1->IsOpen);
  ASSERT_NE(Message(), nullptr) << "no message";
  EXPECT_FALSE(Message()->isModal());
  EXPECT_EQ(Message()->text(),
            QString::fromUtf8("Der Klick kann nicht abgespielt werden: Das Wiedergabegerät lässt "
                              "sich nicht öffnen. Die Aufnahme läuft ohne Klick weiter."));
  EXPECT_TRUE(Message()->informativeText().endsWith(QString::fromUtf8(c.failureText)))
      << Message()->informativeText().toStdString();
  SaveWhatTheUserSees(*Form, std::string("failure-start-") + c.name);
  // Recording on its own is no failure: buffers keep coming, nothing more is said.
  QMessageBox* first = Message();
  wave::bench::Advance(3 * kFrames);
  Pump();
  EXPECT_EQ(Message(), first);
  EXPECT_TRUE(Form->AudioIn1->Running);
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  ExpectStopped();
  ExpectStartWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackFailure,
    testing::Values(
        PlaybackCase{"output-busy", Op::OutOpen, wave::MMSYSERR_ALLOCATED,
                     "Meldung des Geräts: The sound device is already in use."},
        PlaybackCase{"output-not-prepared", Op::OutPrepare, wave::MMSYSERR_NOMEM,
                     "Meldung des Geräts: There is not enough memory for this operation."},
        PlaybackCase{"output-first-write-refused", Op::OutWrite, wave::MMSYSERR_ERROR,
                     "Meldung des Geräts: An unspecified error occurred in the sound system."},
        PlaybackCase{"output-gone-at-first-write", Op::OutWrite, wave::MMSYSERR_DEVICEGONE,
                     "Meldung des Geräts: Wave output device lost: The sound device is no longer "
                     "available."}),
    CaseName{});

struct LossCase {
  const char* name;
  Op op;  // the step that finds the device gone
  const char* sentence;
  const char* failureText;
};

class Loss : public Failures, public testing::WithParamInterface<LossCase> {};

// One stream's device goes away mid-run: its next buffer is refused.
TEST_P(Loss, OneStreamsDeviceGoneEndsTheMeasurement) {
  const LossCase& c = GetParam();
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  ASSERT_TRUE(Form->PauseButton->isVisible());
  wave::bench::Advance(2 * kFrames);
  EXPECT_EQ(Message(), nullptr);
  wave::fault::FailAlways(c.op, wave::MMSYSERR_DEVICEGONE);
  wave::bench::Advance(2 * kFrames);
  Pump();
  ExpectStopped();
  ASSERT_NE(Message(), nullptr) << "no message";
  EXPECT_EQ(Message()->text(), QString::fromUtf8(c.sentence));
  EXPECT_TRUE(Message()->informativeText().endsWith(QString::fromUtf8(c.failureText)))
      << Message()->informativeText().toStdString();
  SaveWhatTheUserSees(*Form, std::string("failure-lost-") + c.name);
  ExpectStartWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Loss,
    testing::Values(
        LossCase{"input", Op::InAddBuffer,
                 "Die Messung ist abgebrochen: Das Aufnahmegerät ist nicht mehr verfügbar.",
                 "Meldung des Geräts: Wave input device lost: The sound device is no longer "
                 "available."},
        LossCase{"output", Op::OutWrite,
                 "Die Messung ist abgebrochen: Das Wiedergabegerät ist nicht mehr verfügbar.",
                 "Meldung des Geräts: Wave output device lost: The sound device is no longer "
                 "available."}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST_F(Failures, BothDevicesVanishingGiveOneMessage) {
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  wave::bench::Advance(3 * kFrames);
  wave::fault::Vanish();
  Pump();  // the buffers that come back, and the closes they lead to
  Pump();
  ExpectStopped();
  ASSERT_NE(Message(), nullptr);
  EXPECT_EQ(Message()->text(), QString::fromUtf8("Die Messung ist abgebrochen: Aufnahme- und "
                                                 "Wiedergabegerät sind nicht mehr verfügbar."));
  EXPECT_TRUE(Message()->informativeText().endsWith(
      "Meldung des Geräts: Wave input device lost: The sound device is no longer available.\n"
      "Wave output device lost: The sound device is no longer available."))
      << Message()->informativeText().toStdString();
  EXPECT_EQ(Form->findChildren<QMessageBox*>().size(), 1);
  SaveWhatTheUserSees(*Form, "failure-lost-both");
  ExpectStartWorksAgain();
}

TEST_F(Failures, AStopTheUserAsksForSaysNothing) {
  // Pause, Pause and Start at once (the old opening's close arrives while the
  // new one runs), and closing the window while measuring.
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  wave::bench::Advance(kFrames);
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  Pump();
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  Pump();
  wave::bench::Advance(kFrames);
  EXPECT_TRUE(Form->PauseButton->isVisible());
  EXPECT_TRUE(Form->AudioIn1->Running);
  Form->close();
  Pump();
  EXPECT_TRUE(Form->findChildren<QMessageBox*>().isEmpty());
}

TEST_F(Failures, ALaterFailureReplacesTheMessage) {
  wave::fault::FailNext(Op::InOpen, wave::MMSYSERR_BADDEVICEID);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  QMessageBox* first = Message();
  ASSERT_NE(first, nullptr);
  wave::fault::FailNext(Op::OutOpen, wave::MMSYSERR_ALLOCATED);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  Pump();
  ASSERT_NE(Message(), nullptr);
  EXPECT_NE(Message(), first);
  EXPECT_TRUE(Message()->text().contains("Wiedergabegerät"));
  EXPECT_EQ(Form->findChildren<QMessageBox*>().size(), 1);
}

}  // namespace
}  // namespace cycle

// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window beside a measurement through the sound server: the window
// plays its click into the null sink and records the sink's monitor, which
// hears exactly what was played. The analysis window must say so in plain
// words: the same samples on both channels, at full scale.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/analysis/AnalysisWindow.h"
#include "app/analysis/LevelMeters.h"
#include "app/scope/Main.h"
#include "app/startup/AnalysisHookup.h"
#include "app/texts/Texts.h"
#include "audio/AudioIO.h"
#include "platform/wave/Wave.h"
#include "tests/support/PulseServer.h"
#include "tests/support/RunUntil.h"

namespace {

using zerdak::test::RunUntil;

constexpr int kWaitMs = 30000;
constexpr int kPauseMs = 2;  // between rounds of events while waiting

TEST(PulseAnalysis, TheLoopbackIsJudgedAndSaidInPlainWords) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::PortAudio));
  TForm1 form;
  form.show();
  TAnalysisWindow analysis;
  ConnectAnalysisWindow(form, analysis);
  analysis.resize(1358, 294);
  analysis.show();
  EXPECT_FALSE(analysis.BenchNotice->isVisible()) << "a real sound server, not the bench";
  EXPECT_FALSE(analysis.windowTitle().contains(QStringLiteral("simuliert")));

  // The window's default: the click on both output channels.
  QTest::mouseClick(form.StartButton, Qt::LeftButton);
  ASSERT_TRUE(form.PauseButton->isVisible()) << form.AudioIn1->FailureText;
  ASSERT_TRUE(RunUntil([&] { return analysis.Live().Summary().buffers >= 20; }, kWaitMs, kPauseMs))
      << "too few buffers recorded";
  analysis.RefreshNow();
  EXPECT_TRUE(analysis.Warnings->text().startsWith(QStringLiteral("Beide Kanäle sind gleich")))
      << analysis.Warnings->text().toStdString();
  EXPECT_EQ(
      analysis.Verdict->text(),
      analysis::AnalysisTexts::Verdict(measure::Verdict::kClipped, measure::ChannelState::kClipped,
                                       measure::ChannelState::kClipped));
  EXPECT_TRUE(analysis.Meters->Shown()[0].clipped);
  EXPECT_TRUE(analysis.Meters->Shown()[1].clipped);
  EXPECT_EQ(analysis.Trace().Frames(), 4096);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  analysis.grab().save(QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/analysis-pulse.png"), "PNG");
  QTest::mouseClick(form.PauseButton, Qt::LeftButton);
  EXPECT_FALSE(analysis.Running());

  // With the click on the left channel only, the right channel hears nothing.
  form.CheckBoxR->setChecked(false);
  QTest::mouseClick(form.StartButton, Qt::LeftButton);
  ASSERT_TRUE(form.PauseButton->isVisible()) << form.AudioIn1->FailureText;
  ASSERT_TRUE(RunUntil(
      [&] {
        return analysis.Live().Summary().buffers >= 12 &&
               analysis.Live().Last().verdict == measure::Verdict::kOneChannelSilent;
      },
      kWaitMs, kPauseMs))
      << measure::Describe(analysis.Live().Last().verdict);
  analysis.RefreshNow();
  EXPECT_TRUE(
      analysis.Verdict->text().startsWith(QStringLiteral("Der rechte Kanal hört keinen Klick")))
      << analysis.Verdict->text().toStdString();
  QTest::mouseClick(form.PauseButton, Qt::LeftButton);
  QElapsedTimer drain;
  drain.start();
  while (drain.elapsed() < 200) QCoreApplication::processEvents();
}

}  // namespace

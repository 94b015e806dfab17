// SPDX-License-Identifier: GPL-3.0-or-later
// The program on real sound devices through PulseAudio, as a user starts it:
// the device list, an unattended measurement, and one whose sound server is
// killed while it measures. The terminal shows the program's own lines only:
// nothing from ALSA, JACK or PortAudio on standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <regex>
#include <string>

#include "tests/program/ProgramRunner.h"
#include "tests/support/PrivatePulseServer.h"
#include "tests/support/PulseServer.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int TriggeredBuffers(const std::string& out) {
  const QRegularExpression line("^buffer \\d+: trigger at \\d+\\.\\d\\d ms$",
                                QRegularExpression::MultilineOption);
  int count = 0;
  for (auto match = line.globalMatch(QString::fromStdString(out)); match.hasNext(); match.next()) {
    ++count;
  }
  return count;
}

// No display, PortAudio asked for by name, settings and runtime folders of
// the test's own.
QProcessEnvironment OnSoundCards(const QTemporaryDir& dir) {
  return NoDisplayEnvironment({{"ZERDAK_AUDIO", "portaudio"},
                               {"ZERDAK_SNAPSHOT", dir.filePath("window.png")},
                               {"XDG_CONFIG_HOME", dir.path()},
                               {"XDG_RUNTIME_DIR", ""}});
}

TEST(OnPulseAudio, ListsTheServersDevicesQuietly) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  const ProgramResult r = RunProgram({"--list-devices"}, NoDisplayEnvironment());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "Number  Name")) << r.out;
  const QRegularExpression system("^     0  \\S.*  ALSA +\\d+ +\\d+  yes     yes$",
                                  QRegularExpression::MultilineOption);
  EXPECT_TRUE(system.match(QString::fromStdString(r.out)).hasMatch()) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(OnPulseAudio, MeasuresUnattendedQuietly) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  QTemporaryDir dir;
  const ProgramResult r = RunProgram({}, OnSoundCards(dir));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(Contains(r.out, "simulated bench")) << r.out;
  EXPECT_GE(TriggeredBuffers(r.out), 10) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(OnPulseAudio, AServerKilledWhileMeasuringIsReportedQuietly) {
  zerdak::test::PrivatePulseServer server;
  ZERDAK_START_PRIVATE_PULSE(server);
  QTemporaryDir dir;
  QProcess program;
  program.setProcessEnvironment(OnSoundCards(dir));
  program.start(QStringLiteral(ZERDAK_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  std::string out;
  QElapsedTimer clock;
  clock.start();
  while (!Contains(out, "buffer 3:") && clock.elapsed() < 20000 &&
         program.state() == QProcess::Running) {
    program.waitForReadyRead(100);
    out += program.readAllStandardOutput().toStdString();
  }
  ASSERT_TRUE(Contains(out, "buffer 3:")) << out;
  server.Signal(SIGKILL);
  ASSERT_TRUE(program.waitForFinished(30000)) << "the program hangs";
  out += program.readAllStandardOutput().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  // Which stream notices the dead server first is up to the scheduler.
  const std::regex lost(
      "The measurement stopped on its own: Wave (input|output) device lost: The sound device is "
      "no longer available\\.(; Wave output device lost: The sound device is no longer "
      "available\\.)?\n");
  EXPECT_TRUE(std::regex_search(out, lost)) << out;
  EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

}  // namespace

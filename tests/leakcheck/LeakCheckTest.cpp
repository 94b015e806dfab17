// SPDX-License-Identifier: GPL-3.0-or-later
// The sanitizer build's leak check, run on a program that leaks on purpose
// inside Qt event handlers: with the project's suppressions the leaks must be
// reported (a suppression that matches Qt's own frames would hide every leak
// made in an event handler), and a run without a leak must report nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace {

struct ProbeRun {
  int exitCode = -1;
  QString errors;
};

ProbeRun RunProbe(const char* mode) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Full unwinding, as the suite runs: the suppressions match function names
  // anywhere in an allocation's stack.
  env.insert("ASAN_OPTIONS", "detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1");
  env.insert("LSAN_OPTIONS",
             QString("suppressions=%1:print_suppressions=0").arg(ZERDAK_LSAN_SUPPRESSIONS));
  QProcess probe;
  probe.setProcessEnvironment(env);
  probe.start(ZERDAK_LEAK_PROBE, {mode});
  ProbeRun run;
  if (!probe.waitForFinished(120000)) {
    probe.kill();
    probe.waitForFinished();
    return run;
  }
  run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
  run.errors = QString::fromLocal8Bit(probe.readAllStandardError());
  return run;
}

TEST(LeakCheck, ReportsALeakMadeInsideAQtEventHandler) {
  const struct {
    const char* mode;
    const char* handler;
  } cases[] = {{"timer", "LeakFromTimerHandler"}, {"posted", "LeakFromPostedEventHandler"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const ProbeRun run = RunProbe(c.mode);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains("ERROR: LeakSanitizer: detected memory leaks"))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(c.handler)) << run.errors.toStdString();
  }
}

TEST(LeakCheck, AWindowProgramWithoutALeakReportsNone) {
  const ProbeRun run = RunProbe("none");
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains("LeakSanitizer")) << run.errors.toStdString();
}

}  // namespace

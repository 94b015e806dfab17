// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built program as a separate process with a chosen environment, as a
// user's shell would, and collects its exit status and output.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

struct ProgramResult {
  bool finished = false;  // false: it had to be killed after the time limit
  bool crashed = false;   // ended by a signal (an abort among them)
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The environment of the test without any display, plus `set` (a value of ""
// removes the variable).
inline QProcessEnvironment NoDisplayEnvironment(const std::map<QString, QString>& set = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const auto& [name, value] : set) {
    if (value.isEmpty()) {
      env.remove(name);
    } else {
      env.insert(name, value);
    }
  }
  return env;
}

inline ProgramResult RunProgram(const QStringList& args, const QProcessEnvironment& env,
                                int timeoutMs = 60000) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ZERDAK_PROGRAM), args);
  ProgramResult result;
  if (!process.waitForStarted(10000)) return result;
  result.finished = process.waitForFinished(timeoutMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  result.crashed = process.exitStatus() == QProcess::CrashExit;
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program as a separate process with a chosen environment, as a user's
// shell would, and collects its exit status and output; a process that
// outlives its time limit is killed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

struct ProcessResult {
  bool finished = false;  // false: it had to be killed after the time limit
  bool crashed = false;   // ended by a signal (an abort among them)
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline ProcessResult RunProcess(const QString& program, const QStringList& args,
                                const QProcessEnvironment& env, int timeoutMs) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  ProcessResult result;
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

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the sound-file test helper (soundfile_test_child) as a separate process:
// for what must happen in a process of its own (a recording that is killed) or
// as an ordinary user (permissions, which root does not feel).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace soundfile::test {

struct ChildResult {
  bool finished = false;
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline ChildResult RunChild(const QStringList& args, int timeoutMs = 30000) {
  QProcess process;
  process.start(QStringLiteral(ZERDAK_SOUNDFILE_CHILD), args);
  ChildResult result;
  if (!process.waitForStarted(10000)) return result;
  result.finished = process.waitForFinished(timeoutMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace soundfile::test

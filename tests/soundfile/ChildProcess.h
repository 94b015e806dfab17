// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the sound-file test helper (soundfile_test_child) as a separate process:
// for what must happen in a process of its own (a recording that is killed) or
// as an ordinary user (permissions, which root does not feel).
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/ProcessRunner.h"

namespace soundfile::test {

using ChildResult = ProcessResult;

inline ChildResult RunChild(const QStringList& args, int timeoutMs = 30000) {
  return RunProcess(QStringLiteral(ZERDAK_SOUNDFILE_CHILD), args,
                    QProcessEnvironment::systemEnvironment(), timeoutMs);
}

}  // namespace soundfile::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built program as a separate process with a chosen environment, as a
// user's shell would, and collects its exit status and output.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <map>

#include "tests/support/ProcessRunner.h"

using ProgramResult = ProcessResult;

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

// The built program, run with `args` in `env`.
inline ProgramResult RunProgram(const QStringList& args, const QProcessEnvironment& env,
                                int timeoutMs = 60000) {
  return RunProcess(QStringLiteral(ZERDAK_PROGRAM), args, env, timeoutMs);
}

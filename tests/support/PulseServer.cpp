// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PulseServer.h"

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <string>

namespace zerdak::test {

bool PulseAnswers() {
  QProcess pactl;
  pactl.start("pactl", {"info"});
  if (!pactl.waitForFinished(5000)) {
    // Not installed (the start failed) or hanging: no answer either way.
    pactl.kill();
    pactl.waitForFinished(1000);
    return false;
  }
  return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool PulseRequired() {
  const char* value = std::getenv("ZERDAK_REQUIRE_PULSE");
  return value != nullptr && std::string(value) == "1";
}

}  // namespace zerdak::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivatePulseServer.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>
#include <fstream>

#include "tests/support/PulseServer.h"

namespace zerdak::test {

namespace {

// Whether `pid` runs: a process that has ended but was not yet reaped (the
// server is a daemon, nobody's child here) counts as gone.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

void Restore(const char* name, bool had, const QByteArray& value) {
  if (had) {
    qputenv(name, value);
  } else {
    qunsetenv(name);
  }
}

}  // namespace

PrivatePulseServer::PrivatePulseServer() : folder_(QDir::tempPath() + "/zerdak-own-pulse-XXXXXX") {
  savedRuntime_ = qgetenv("PULSE_RUNTIME_PATH");
  savedState_ = qgetenv("PULSE_STATE_PATH");
  hadServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
  savedServer_ = qgetenv("PULSE_SERVER");
  if (!folder_.isValid()) {
    error_ = "no temporary folder";
    return;
  }
  Start();
}

PrivatePulseServer::~PrivatePulseServer() {
  if (pid_ > 0 && Alive(pid_)) {
    ::kill(pid_, SIGCONT);
    Signal(SIGTERM);
  }
  Restore("PULSE_RUNTIME_PATH", !savedRuntime_.isNull(), savedRuntime_);
  Restore("PULSE_STATE_PATH", !savedState_.isNull(), savedState_);
  Restore("PULSE_SERVER", hadServer_, savedServer_);
}

bool PrivatePulseServer::Running() const {
  return pid_ > 0 && Alive(pid_);
}

bool PrivatePulseServer::Start() {
  // A killed server leaves its pid file, and as nobody reaps a daemon here its
  // process may linger as a zombie that a new server would take for running.
  if (pid_ > 0 && !Alive(pid_)) QFile::remove(folder_.filePath("run/pid"));
  const QString envFile = folder_.filePath("pulse.env");
  QProcess script;
  script.setProcessChannelMode(QProcess::MergedChannels);
  script.start("bash", {QStringLiteral(ZERDAK_SOURCE_DIR "/scripts/pulseaudio-start.sh"), envFile,
                        folder_.path()});
  if (!script.waitForFinished(60000) || script.exitCode() != 0) {
    error_ = "scripts/pulseaudio-start.sh failed: " + script.readAll().toStdString();
    script.kill();
    return false;
  }
  QFile env(envFile);
  if (!env.open(QIODevice::ReadOnly)) {
    error_ = "no " + envFile.toStdString();
    return false;
  }
  const QRegularExpression line("^export (\\w+)='(.*)'$");
  for (const QByteArray& text : env.readAll().split('\n')) {
    const auto match = line.match(QString::fromUtf8(text));
    if (!match.hasMatch()) continue;
    const QString name = match.captured(1), value = match.captured(2);
    if (name == "ZERDAK_PULSE_PID") {
      pid_ = static_cast<pid_t>(value.toInt());
    } else if (name.startsWith("PULSE_")) {
      qputenv(name.toLatin1().constData(), value.toLocal8Bit());
    }
  }
  qunsetenv("PULSE_SERVER");
  if (!Running()) {
    error_ = "the server did not stay up";
    return false;
  }
  return true;
}

void PrivatePulseServer::Signal(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  if (signal == SIGSTOP || signal == SIGCONT) return;
  for (int i = 0; i < 100 && Alive(pid_); ++i) QThread::msleep(50);
}

}  // namespace zerdak::test

// SPDX-License-Identifier: GPL-3.0-or-later
// A PulseAudio server of one test's own, in a temporary folder: started with
// scripts/pulseaudio-start.sh, killed (or frozen) and started again at the same
// address, stopped with the test. While it lives the test process talks to it
// (PULSE_RUNTIME_PATH and PULSE_STATE_PATH point at its folder); the suite's
// shared server is left alone. GUI thread.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <string>

#include "tests/support/PulseServer.h"

namespace zerdak::test {

class PrivatePulseServer {
 public:
  PrivatePulseServer();  // starts it; see Running()
  ~PrivatePulseServer();
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

  bool Running() const;
  // Starts the server again in the same folder. False with Error() set when
  // it does not answer.
  bool Start();
  // Sends `signal` to the server; for a signal that ends it, waits until it is gone.
  void Signal(int signal);
  const std::string& Error() const { return error_; }

 private:
  QTemporaryDir folder_;
  QByteArray savedRuntime_, savedState_, savedServer_;
  bool hadServer_ = false;
  pid_t pid_ = 0;
  std::string error_;
};

}  // namespace zerdak::test

// First step of a test with its own server: ends the test when the server
// cannot start, as a failure where the run requires PulseAudio (see
// PulseServer.h) and as a skip otherwise.
#define ZERDAK_START_PRIVATE_PULSE(server)                                            \
  do {                                                                                \
    if (!(server).Running()) {                                                        \
      if (::zerdak::test::PulseRequired()) FAIL() << (server).Error();                \
      GTEST_SKIP() << "no PulseAudio server of the test's own: " << (server).Error(); \
    }                                                                                 \
  } while (false)

// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting on the GUI thread for what other threads bring about: buffers from a
// sound server, a window's answer to a server that went away.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace zerdak::test {

// Runs the event loop until `done()` holds or `timeoutMs` have passed; returns
// `done()`. Each round handles the pending events for up to 20 ms, then waits
// `pauseMs` more while still handling events and deferred deletions (0: goes
// round again at once).
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs, int pauseMs = 0) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (pauseMs > 0) QTest::qWait(pauseMs);
  }
  return done();
}

}  // namespace zerdak::test

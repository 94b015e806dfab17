// SPDX-License-Identifier: GPL-3.0-or-later
// The device threads' wake-up of the GUI thread, on this system's kernel
// object: wakes from another thread arrive on the GUI thread and fold
// together, and nothing arrives without one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

#include "platform/wave/GuiWakeUp.h"

namespace wave::detail {
namespace {

// Lets the GUI thread's event loop run for `ms` milliseconds, or until `done`.
template <typename Done>
void ProcessEventsFor(int ms, Done done) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms && !done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

struct Counter {
  int calls = 0;
  bool onGuiThread = true;
};

TEST(GuiWakeUp, WakesFromAnotherThreadArriveOnTheGuiThreadFoldedTogether) {
  GuiWakeUp wakeUp;
  Counter counter;
  ASSERT_TRUE(wakeUp.Start([&counter, &wakeUp] {
    wakeUp.Acknowledge();
    ++counter.calls;
    counter.onGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
  }));

  constexpr int kWakes = 1000;
  std::thread device([&wakeUp] {
    for (int i = 0; i < kWakes; ++i) wakeUp.Wake();
  });
  device.join();
  ProcessEventsFor(5000, [&counter] { return counter.calls > 0; });
  // Let any further call that is on its way arrive.
  ProcessEventsFor(100, [] { return false; });

  EXPECT_GE(counter.calls, 1);
  EXPECT_LT(counter.calls, kWakes) << "wakes before the GUI thread looked fold into one call";
  EXPECT_TRUE(counter.onGuiThread);
}

TEST(GuiWakeUp, NothingArrivesWithoutAWakeAndOneWakeGivesOneCall) {
  GuiWakeUp wakeUp;
  int calls = 0;
  ASSERT_TRUE(wakeUp.Start([&calls, &wakeUp] {
    wakeUp.Acknowledge();
    ++calls;
  }));
  ProcessEventsFor(100, [] { return false; });
  EXPECT_EQ(calls, 0);

  wakeUp.Wake();
  ProcessEventsFor(5000, [&calls] { return calls > 0; });
  ProcessEventsFor(100, [] { return false; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace wave::detail

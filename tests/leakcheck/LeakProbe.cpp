// SPDX-License-Identifier: GPL-3.0-or-later
// A small window program that leaks on purpose from inside a Qt event handler,
// for the leak check's own test: run with "timer" it leaks in a timer's
// handler, with "posted" in a posted event's handler, with "none" not at all.
// It shows a window with text first, so that the libraries' own allocations of
// an ordinary window program are made too.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstring>
#include <vector>

namespace {

// Each allocates, writes and drops a vector: nothing points at it once the
// function returns. The empty asm keeps the compiler from leaving the
// allocation out; the allocation is in the named function itself, so that the
// function stands in the leak's stack.
[[gnu::noinline]] void LeakFromTimerHandler() {
  auto* lost = new std::vector<int>(64, 1);
  asm volatile("" : : "r"(lost) : "memory");
}

[[gnu::noinline]] void LeakFromPostedEventHandler() {
  auto* lost = new std::vector<int>(64, 2);
  asm volatile("" : : "r"(lost) : "memory");
}

class Receiver : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    LeakFromPostedEventHandler();
    QCoreApplication::quit();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const char* mode = argc > 1 ? argv[1] : "none";
  QLabel window("Schallgeschwindigkeit 343,2 m/s");
  window.show();
  Receiver receiver;
  if (std::strcmp(mode, "timer") == 0) {
    QTimer::singleShot(0, [] {
      LeakFromTimerHandler();
      QCoreApplication::quit();
    });
  } else if (std::strcmp(mode, "posted") == 0) {
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  } else {
    QTimer::singleShot(0, &QCoreApplication::quit);
  }
  return app.exec();
}

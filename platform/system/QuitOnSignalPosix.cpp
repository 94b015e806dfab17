// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/QuitOnSignal.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace {

// Carries a signal from its handler to the Qt event loop through a pipe: the handler writes one
// byte, the notifier wakes and runs the callback there.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int signal) {
  // _exit may be called in a signal handler, unlike exit; a second SIGINT (2) gives 128 + 2 = 130.
  if (g_signalled) _exit(128 + signal);
  g_signalled = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

}  // namespace

void QuitOnSignal(std::function<void()> quit) {
  // An open read end means an earlier call already made the pipe.
  if (g_pipe[0] >= 0 || pipe(g_pipe) != 0) return;
  auto* notifier =
      new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [notifier, quit = std::move(quit)] {
                     char byte;
                     [[maybe_unused]] const ssize_t n = read(g_pipe[0], &byte, 1);
                     notifier->setEnabled(false);
                     quit();
                   });
  // The handlers go in last, once the pipe and notifier can take a byte.
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  // Interrupted system calls resume, so that no library sees EINTR from us.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

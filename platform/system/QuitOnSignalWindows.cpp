// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <utility>

#include "platform/system/QuitOnSignal.h"

namespace {

constexpr UINT kExitAtOnce = 130;

std::function<void()> g_quit;
std::atomic<bool> g_requested{false};

// Runs on a thread Windows starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  if (g_requested.exchange(true)) ExitProcess(kExitAtOnce);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { g_quit(); }, Qt::QueuedConnection);
  // For a closing console Windows ends the process as soon as this returns;
  // waiting lets the GUI thread finish the files, and the process's own end
  // ends this thread.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void QuitOnSignal(std::function<void()> quit) {
  if (g_quit) return;
  g_quit = std::move(quit);
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

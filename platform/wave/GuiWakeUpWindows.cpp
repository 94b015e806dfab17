// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <QWinEventNotifier>

#include "platform/wave/GuiWakeUp.h"

namespace wave::detail {

namespace {

HANDLE Event(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

GuiWakeUp::~GuiWakeUp() {
  // Deleted before the event is closed, since the notifier waits on that handle.
  delete notifier_;
  if (handle_ != -1) CloseHandle(Event(handle_));
}

bool GuiWakeUp::Start(std::function<void()> woken) {
  // Auto-reset, so that the notifier's wait clears it.
  const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // CreateEventW reports failure as null, not -1; leaving `handle_` at -1 keeps the other methods
  // inactive.
  if (event == nullptr) return false;
  handle_ = reinterpret_cast<intptr_t>(event);
  woken_ = std::move(woken);
  auto* notifier = new QWinEventNotifier(event);
  QObject::connect(notifier, &QWinEventNotifier::activated, notifier, [this] { woken_(); });
  notifier_ = notifier;
  return true;
}

void GuiWakeUp::Wake() {
  if (handle_ == -1) return;
  // Setting an event that is already set changes nothing, which folds several wakes into one.
  SetEvent(Event(handle_));
}

void GuiWakeUp::Acknowledge() {
  if (handle_ != -1) ResetEvent(Event(handle_));
}

}  // namespace wave::detail

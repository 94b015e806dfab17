// SPDX-License-Identifier: GPL-3.0-or-later
// Wakes the GUI thread from a device thread: the device thread only sets a
// kernel object (it never allocates and never blocks), and the GUI thread's
// event loop calls back. An eventfd with a socket notifier on Linux, an event
// object with a QWinEventNotifier on Windows. Internal to platform/wave.
#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace wave::detail {

class GuiWakeUp {
 public:
  GuiWakeUp() = default;
  ~GuiWakeUp();
  GuiWakeUp(const GuiWakeUp&) = delete;
  GuiWakeUp& operator=(const GuiWakeUp&) = delete;

  // GUI thread: creates the kernel object and has `woken` called on this
  // thread after a Wake (several wakes may fold into one call); false when the
  // system refuses. `woken` calls Acknowledge before it looks for work.
  bool Start(std::function<void()> woken);
  // Any thread: wakes the GUI thread. Does nothing before Start.
  void Wake();
  // GUI thread: takes back the wakes so far, so that work done now is not
  // announced again.
  void Acknowledge();

 private:
  std::function<void()> woken_;
  QObject* notifier_ = nullptr;
  // The eventfd, or the event object's HANDLE.
  intptr_t handle_ = -1;
};

}  // namespace wave::detail

// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>

#include "platform/wave/GuiWakeUp.h"

namespace wave::detail {

GuiWakeUp::~GuiWakeUp() {
  // The notifier goes first, so that it never watches a closed descriptor and cannot call `woken_`
  // afterwards.
  delete notifier_;
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool GuiWakeUp::Start(std::function<void()> woken) {
  // Non-blocking also matters for Acknowledge: reading a counter of zero returns at once instead
  // of holding up the GUI thread.
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return false;
  handle_ = fd;
  woken_ = std::move(woken);
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { woken_(); });
  notifier_ = notifier;
  return true;
}

void GuiWakeUp::Wake() {
  if (handle_ < 0) return;
  const uint64_t one = 1;
  // Non-blocking; a full counter (EAGAIN) still leaves the descriptor readable.
  [[maybe_unused]] const ssize_t n = ::write(static_cast<int>(handle_), &one, sizeof one);
}

void GuiWakeUp::Acknowledge() {
  if (handle_ < 0) return;
  uint64_t count = 0;
  // One read returns the counter to zero, so three wakes are taken back together; until then the
  // descriptor stays readable and the notifier keeps firing.
  [[maybe_unused]] const ssize_t n = ::read(static_cast<int>(handle_), &count, sizeof count);
}

}  // namespace wave::detail

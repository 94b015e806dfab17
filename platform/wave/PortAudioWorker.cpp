// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave/PortAudioWorker.h"

#include <thread>
#include <utility>

namespace wave::detail {

PortAudioWorker::PortAudioWorker() {
  // Never joined: the worker may be inside a call that waits on a sound server
  // when the process ends.
  std::thread([this] { Loop(); }).detach();
}

PortAudioWorker::Outcome PortAudioWorker::Run(std::function<void()> call,
                                              std::function<void()> late) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stuck_) return Outcome::Refused;
  const uint64_t ticket = ++lastTicket_;
  tasks_.push_back(Task{std::move(call), std::move(late), ticket});
  work_.notify_one();
  if (answered_.wait_for(lock, kAnswerLimit, [&] { return doneTicket_ == ticket; })) {
    return Outcome::Answered;
  }
  // Decided under the lock that Finish takes: either the worker has seen this
  // or the call has returned.
  givenUpTicket_ = ticket;
  stuck_ = true;
  return Outcome::GivenUp;
}

void PortAudioWorker::Post(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(Task{std::move(call), {}, 0});
  work_.notify_one();
}

void PortAudioWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return !tasks_.empty(); });
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task.call();
    lock.lock();
    if (task.ticket != 0) Finish(task, lock);
  }
}

void PortAudioWorker::Finish(Task& task, std::unique_lock<std::mutex>& lock) {
  doneTicket_ = task.ticket;
  if (givenUpTicket_ == task.ticket) {
    lock.unlock();
    if (task.late) task.late();
    lock.lock();
    stuck_ = false;
  }
  answered_.notify_all();
}

}  // namespace wave::detail

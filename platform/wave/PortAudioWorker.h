// SPDX-License-Identifier: GPL-3.0-or-later
// The thread on which PortAudio talks to the sound system. Internal to
// platform/wave.
//
// Starting PortAudio, asking a device for a format, opening and starting a
// stream all may wait on a sound server, for half a minute and more when the
// server is frozen. The GUI thread hands each such call to this thread and
// waits for it at most kAnswerLimit; a call that has not returned by then is
// given up: it runs on to its end here, then its `late` step cleans up after
// it (a stream opened too late is closed again). Until then the worker counts
// as stuck, and later calls are refused at once instead of waiting again.
//
// The calls run one at a time in the order handed over, which also keeps
// PortAudio's own bookkeeping (its list of open streams, its devices) on one
// thread at a time.
//
// The worker lives for the whole process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace wave::detail {

// How long the GUI thread waits for a call before it gives the call up.
constexpr std::chrono::milliseconds kAnswerLimit{2000};

class PortAudioWorker {
 public:
  enum class Outcome {
    Answered,  // the call returned in time
    GivenUp,   // the call runs on; `late` follows it on the worker
    Refused,   // an earlier call is still running after it was given up: not run
  };

  PortAudioWorker();  // starts the thread
  PortAudioWorker(const PortAudioWorker&) = delete;
  PortAudioWorker& operator=(const PortAudioWorker&) = delete;

  // Runs `call` on the worker and waits for it, at most kAnswerLimit. GUI thread.
  Outcome Run(std::function<void()> call, std::function<void()> late = {});
  // Queues `call` after everything handed over so far; nobody waits for it.
  // Any thread.
  void Post(std::function<void()> call);

 private:
  struct Task {
    std::function<void()> call;
    std::function<void()> late;
    uint64_t ticket = 0;  // 0: posted, nobody waits
  };

  // The worker thread: runs the tasks in order, for good.
  void Loop();
  // Marks `task` done; runs its late step when it was given up. Worker thread,
  // holding `lock`.
  void Finish(Task& task, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable work_;      // the worker waits here for tasks
  std::condition_variable answered_;  // the GUI thread waits here for its call
  std::deque<Task> tasks_;
  uint64_t lastTicket_ = 0;     // of the latest call handed over
  uint64_t doneTicket_ = 0;     // of the latest call that has returned
  uint64_t givenUpTicket_ = 0;  // of the latest call given up
  bool stuck_ = false;          // a given-up call or its late step still runs
};

}  // namespace wave::detail

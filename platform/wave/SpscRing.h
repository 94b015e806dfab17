// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded lock-free queue for exactly one producer thread and one consumer
// thread. Neither side allocates, locks or waits: TryPush fails when the ring is
// full and TryPop when it is empty. Items come out in the order they went in.
//
// The two sides may change threads only across a synchronising hand-over (for
// example a release store seen by an acquire load), never while the other thread
// of the same side may still be using the ring.
#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace wave::detail {

template <typename T, std::size_t Capacity>
class SpscRing {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0,
                "capacity must be a power of two");
  static_assert(std::is_trivially_copyable_v<T>, "items are copied without constructors");

 public:
  static constexpr std::size_t kCapacity = Capacity;

  // Producer side.
  bool TryPush(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - headCache_ == Capacity) {
      headCache_ = head_.load(std::memory_order_acquire);
      if (tail - headCache_ == Capacity) return false;
    }
    slots_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side.
  bool TryPop(T* item) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tailCache_) {
      tailCache_ = tail_.load(std::memory_order_acquire);
      if (head == tailCache_) return false;
    }
    *item = slots_[head & (Capacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: whether there is nothing to pop right now.
  bool Empty() const {
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_acquire);
  }

  // Either side: a snapshot of the number of items; exact only when the other
  // side is idle.
  std::size_t Size() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
  }

 private:
  // Indices grow without bound and are reduced modulo Capacity on access; a
  // size_t does not wrap in any realistic run, and wrapping would still be safe
  // because Capacity divides 2^N.
  alignas(64) std::atomic<std::size_t> head_{0};  // written by the consumer
  std::size_t tailCache_ = 0;                     // consumer's last view of tail_
  alignas(64) std::atomic<std::size_t> tail_{0};  // written by the producer
  std::size_t headCache_ = 0;                     // producer's last view of head_
  alignas(64) T slots_[Capacity] = {};
};

}  // namespace wave::detail

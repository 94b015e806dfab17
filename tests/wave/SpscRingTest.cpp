// SPDX-License-Identifier: GPL-3.0-or-later
// The lock-free single-producer/single-consumer ring, alone and across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/wave/SpscRing.h"

namespace wave::detail {
namespace {

TEST(SpscRing, FullAndEmptyAreReportedAndOrderIsKeptAcrossWrapAround) {
  SpscRing<int, 4> ring;
  int out = -1;
  EXPECT_TRUE(ring.Empty());
  EXPECT_FALSE(ring.TryPop(&out));
  int next = 0, expected = 0;
  // Many rounds of filling three quarters and draining: the indices wrap many
  // times around the four slots.
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.TryPush(next++));
    EXPECT_EQ(ring.Size(), 3u);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(ring.TryPop(&out));
      EXPECT_EQ(out, expected++);
    }
  }
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ring.TryPush(next++));
  EXPECT_FALSE(ring.TryPush(-7)) << "a full ring refuses";
  EXPECT_EQ(ring.Size(), 4u);
  ASSERT_TRUE(ring.TryPop(&out));
  EXPECT_EQ(out, expected++);
  EXPECT_TRUE(ring.TryPush(next++)) << "one slot freed, one push fits";
  while (ring.TryPop(&out)) EXPECT_EQ(out, expected++);
  EXPECT_EQ(expected, next);
  EXPECT_TRUE(ring.Empty());
}

// A writer thread pushes a long numbered sequence as fast as it can while the
// reader pops: every item arrives exactly once and in order, through many
// full-ring and empty-ring moments on both sides.
TEST(SpscRing, WriterThreadDeliversEveryItemOnceInOrder) {
  constexpr uint64_t kItems = 2'000'000;
  SpscRing<uint64_t, 64> ring;
  std::atomic<uint64_t> fullSeen{0};
  std::thread writer([&] {
    for (uint64_t i = 0; i < kItems;) {
      if (ring.TryPush(i)) {
        ++i;
      } else {
        fullSeen.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::yield();
      }
    }
  });
  uint64_t expected = 0, emptySeen = 0;
  bool inOrder = true;
  while (expected < kItems) {
    uint64_t v = 0;
    if (ring.TryPop(&v)) {
      inOrder = inOrder && v == expected;
      ++expected;
      if ((expected & 0xFFFF) == 0) std::this_thread::yield();  // let the ring fill up
    } else {
      ++emptySeen;
    }
  }
  writer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, kItems);
  uint64_t extra = 0;
  EXPECT_FALSE(ring.TryPop(&extra));
  // Both edges were actually exercised (not a timing assertion: just coverage).
  RecordProperty("full", static_cast<int>(fullSeen.load()));
  RecordProperty("empty", static_cast<int>(emptySeen));
}

// Pointers, as the device layer passes them, with a payload written before the
// push and read after the pop: the consumer must see the producer's writes.
TEST(SpscRing, ItemsPublishTheDataTheyPointTo) {
  constexpr int kBlocks = 64, kRounds = 20000;
  struct Block {
    int round;
    int check;
  };
  std::vector<Block> blocks(kBlocks);
  SpscRing<Block*, 16> forward;
  SpscRing<Block*, 128> back;
  for (Block& b : blocks) ASSERT_TRUE(back.TryPush(&b));
  std::thread producer([&] {
    for (int round = 0; round < kRounds;) {
      Block* b = nullptr;
      // The producer of `back` is the main thread; this thread is its consumer.
      if (!back.TryPop(&b)) {
        std::this_thread::yield();
        continue;
      }
      b->round = round;
      b->check = round * 7 + 1;
      while (!forward.TryPush(b)) std::this_thread::yield();
      ++round;
    }
  });
  int bad = 0;
  for (int round = 0; round < kRounds;) {
    Block* b = nullptr;
    if (!forward.TryPop(&b)) {
      std::this_thread::yield();
      continue;
    }
    bad += b->round != round || b->check != round * 7 + 1;
    ++round;
    while (!back.TryPush(b)) std::this_thread::yield();
  }
  producer.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace wave::detail

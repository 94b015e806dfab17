// SPDX-License-Identifier: GPL-3.0-or-later
// What only the playback stream does, on the fault-injecting device: an owner
// without a fill event, the header length the owner leaves, pausing, priming,
// failed writes, a device that vanishes at launch, buffer memory and a component without an
// owner. What both streams share is in StreamScenariosTest.cpp.

#include "StreamFixture.h"

namespace {

using wave::fault::Op;

// The playback fixture under the names these tests use.
class AudioOutTest : public DirectionTest<Playback> {
 protected:
  TAudioOut*& Out = Component;
  std::vector<char*>& fills = handed;
  std::function<void(std::size_t)>& onFill = onCall;
};

TEST_F(AudioOutTest, LaunchWithoutFillEventFailsAndCloses) {
  EXPECT_FALSE(Out->Launch(&Out));
  EXPECT_EQ(Out->FailureText, "There must be at least one filled buffer");
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_FALSE(Out->Running);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 0);
  Pump();
  EXPECT_EQ(Log.starts.size(), 1u);
  EXPECT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 0);
  // A later Launch with an owner works.
  InstallOwner();
  EXPECT_TRUE(Out->Launch(&Out));
}

TEST_F(AudioOutTest, HeaderLengthIsTheSizeTheOwnerLeavesClampedToTheBuffer) {
  struct Case {
    int32_t returned;
    uint32_t length;
  };
  const Case cases[] = {{100, 100}, {kBytes, kBytes}, {kBytes + 10, kBytes}, {3, 3}};
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returned);
    returnSize = c.returned;
    const int slot = Out->NextSlot;
    Run(1);
    EXPECT_EQ(Out->Headers[slot]->dwBufferLength, c.length);
    EXPECT_TRUE(Out->Feeding);
  }
  // A declined fill leaves its length too.
  returnSize = 77;
  answers.assign(fills.size() + 1, true);
  answers.back() = false;
  int slot = Out->NextSlot;
  Run(1);
  EXPECT_EQ(Out->Headers[slot]->dwBufferLength, 77u);
  // A negative size becomes an empty buffer, which the device refuses: the
  // stream stops feeding instead of throwing out of the notification.
  returnSize = -5;
  slot = Out->NextSlot;
  Run(1);
  EXPECT_EQ(Out->Headers[slot]->dwBufferLength, 0u);
  EXPECT_FALSE(Out->Feeding);
  EXPECT_EQ(Out->FailureText, DescribeOutputError(wave::MMSYSERR_INVALPARAM));
  Out->HaltNow();
}

TEST_F(AudioOutTest, PausedBeforeLaunchStartsPausedUntilCleared) {
  InstallOwner();
  Out->SetPaused(true);
  ASSERT_TRUE(Out->Launch(&Out));
  EXPECT_TRUE(Out->Paused());
  Run(3);
  EXPECT_EQ(Out->ReturnedCount, 0);  // nothing plays while paused
  EXPECT_EQ(fills.size(), 4u);
  Out->SetPaused(false);
  Run(2);
  EXPECT_EQ(Out->ReturnedCount, 2);
  Out->SetPaused(true);
  Run(2);
  EXPECT_EQ(Out->ReturnedCount, 2);
  Out->HaltNow();
  EXPECT_FALSE(Out->Paused());
  Pump();
  // Written while closed it is only stored.
  Out->SetPaused(true);
  EXPECT_TRUE(Out->Paused());
}

TEST_F(AudioOutTest, DeclinedPrimingFillsAreNotQueued) {
  // Slot 0 and 1 are filled, slot 2 declined: only two buffers go out.
  answers = {true, true, false};
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  EXPECT_EQ(Out->PrimedSlots, 2);
  EXPECT_EQ(fills.size(), 3u);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 2);
  EXPECT_EQ(Out->InFlight, 2);
  EXPECT_EQ(Out->NextSlot, 2);
  Run(6);
  // Slot 2 is asked for next, then the ring goes on in order.
  ASSERT_EQ(fills.size(), 3u + 6u);
  std::vector<int> order;
  for (std::size_t i = 3; i < fills.size(); ++i) order.push_back(SlotOf(fills[i]));
  EXPECT_EQ(order, (std::vector<int>{2, 3, 0, 1, 2, 3}));
  // Two buffers stay queued: every one that played was refilled and written.
  EXPECT_EQ(Out->ReturnedCount, 6);
  EXPECT_EQ(Out->FillCount, 2 + 6);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 2 + 6);
  EXPECT_EQ(Out->InFlight, 2);
}

TEST_F(AudioOutTest, AStreamThatEndsWithABufferFilledInItsLastNotificationCloses) {
  // Only slot 0 is primed; the owner declines the other slots, so the first
  // notification leaves nothing queued and ends the stream. The owner is
  // willing to fill again, but nothing may be queued on a device being closed.
  answers = {true, false};
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  EXPECT_EQ(Out->InFlight, 1);
  Run(1);
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(fills.size(), 2u);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 1);
  EXPECT_EQ(Log.stops.size(), 1u);  // the device did close
  ASSERT_TRUE(Out->Launch(&Out));   // and can be opened again
}

TEST_F(AudioOutTest, HaltAfterQueuedFromInsideTheFillEventPlaysThatBufferThenCloses) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  onFill = [this](std::size_t call) {
    if (call == 5) Out->HaltAfterQueued();
  };
  Run(2);  // the second refill stops the feeding; the buffer it filled is written
  EXPECT_FALSE(Out->Feeding);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 4 + 2);
  EXPECT_EQ(Out->InFlight, 4);
  Run(3);
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_EQ(Out->InFlight, 1);
  Run(1);  // the last filled buffer has played
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(fills.size(), 6u);
  EXPECT_EQ(Out->ReturnedCount, 6);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioOutTest, AFailedWriteAtANotificationStopsFeedingUntilHaltNow) {
  InstallOwner();
  wave::fault::FailNext(Op::OutWrite, wave::MMSYSERR_NOMEM, 4);
  ASSERT_TRUE(Out->Launch(&Out));
  Run(1);
  EXPECT_EQ(Out->FailureText, DescribeOutputError(wave::MMSYSERR_NOMEM));
  EXPECT_FALSE(Out->Feeding);
  EXPECT_EQ(Out->InFlight, 4);  // the failed buffer still counts
  Run(5);
  EXPECT_EQ(fills.size(), 5u);
  EXPECT_TRUE(Out->IsOpen);  // the queued buffers played out, the device waits
  EXPECT_EQ(Out->InFlight, 1);
  Out->HaltNow();
  Pump();
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioOutTest, AFailedLaterWriteInBeginStreamingRetriesTheSameSlot) {
  InstallOwner();
  wave::fault::FailNext(Op::OutWrite, wave::MMSYSERR_NOMEM, 1);
  ASSERT_TRUE(Out->Launch(&Out));
  EXPECT_EQ(Out->FailureText, DescribeOutputError(wave::MMSYSERR_NOMEM));
  EXPECT_FALSE(Out->Feeding);
  EXPECT_EQ(Out->NextSlot, 3);  // slots 0, 1, 2 went out; 1 on the second try
  Run(4);
  EXPECT_TRUE(Out->IsOpen);
  Out->HaltNow();
  Pump();
  EXPECT_EQ(Log.stops.size(), 1u);
}

// The device vanishes while the owner primes the ring: the first write finds
// it gone, and Launch fails with the reason, the device closed.
TEST_F(AudioOutTest, ADeviceThatVanishesWhilePrimingFailsTheLaunch) {
  InstallOwner();
  onFill = [](std::size_t call) {
    if (call == 1) wave::fault::Vanish();
  };
  EXPECT_FALSE(Out->Launch(&Out));
  EXPECT_EQ(Out->FailureText,
            "Wave output device lost: " + DescribeOutputError(wave::MMSYSERR_DEVICEGONE));
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 0);  // the layer refused it: gone
  Pump();
  EXPECT_EQ(Log.stops.size(), 1u);
  onFill = nullptr;
  ASSERT_TRUE(Out->Launch(&Out)) << Out->FailureText;
}

TEST_F(AudioOutTest, BuffersCoverTheSizeInUseAtOpen) {
  // Allocated for two slots of 1000 bytes (stereo 16-bit), then four slots of
  // 1001 bytes (mono 8-bit) are asked for.
  Out->SetNumBuffers(2);
  Out->SetBufferSize(1001);
  EXPECT_EQ(Out->BufferCapacity, 1000);
  Out->SetNumBuffers(4);
  Out->SetStereo(false);
  Out->SetQuantization(8);
  EXPECT_EQ(Out->BufferSize(), 1001);
  InstallOwner();  // writes Size bytes into every buffer (ASan checks the bounds)
  ASSERT_TRUE(Out->Launch(&Out)) << Out->FailureText;
  EXPECT_EQ(Out->BufferCapacity, 1001);
  ASSERT_EQ(fills.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SlotOf(fills[i]), i);
}

TEST_F(AudioOutTest, LaunchReportsMemoryThatCannotBeAllocated) {
  TAudioIO::AllocationFailureHook = [](std::size_t bytes) { return bytes == 2000; };
  Out->SetBufferSize(2000);
  TAudioIO::AllocationFailureHook = [](std::size_t) { return true; };
  InstallOwner();
  EXPECT_FALSE(Out->Launch(&Out));
  TAudioIO::AllocationFailureHook = nullptr;
  EXPECT_EQ(Out->FailureText, "Error allocating wave buffer memory");
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_TRUE(fills.empty());
  ASSERT_TRUE(Out->Launch(&Out));
}

TEST_F(AudioOutTest, ComponentWithoutOwnerParentsItsCallbackObjects) {
  TAudioOut* lone = new TAudioOut(nullptr);
  Configure(lone);
  lone->SetOnFillBuffer([](void*, int32_t&) { return true; });
  ASSERT_TRUE(lone->Launch(&lone));
  EXPECT_EQ(lone->NotifyWindow->parent(), lone);
  Run(2);
  lone->HaltNow();
  Pump();
  EXPECT_TRUE(lone->findChildren<TCallBackWinOut*>().isEmpty());
  ASSERT_TRUE(lone->Launch(&lone));
  delete lone;  // open: closes first, and its callback object goes with it
  Run(2);
}

}  // namespace

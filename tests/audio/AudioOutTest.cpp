// The playback stream on the fault-injecting device: streaming, draining,
// halting, pausing, the failure table and the notifications of earlier openings.
#include <cstring>

#include "StreamFixture.h"

namespace {

using wave::fault::Op;

class AudioOutTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    Out = new TAudioOut(Owner);
    Configure(Out);
    Out->SetOnStart(Log.Start());
    Out->SetOnStop(Log.Stop());
  }

  // An owner that records every fill and answers from `answers` (true once it
  // runs out), leaving `size` in Size when it is set.
  void InstallOwner() {
    Out->SetOnFillBuffer([this](void* buffer, int32_t& size) {
      fills.push_back(static_cast<char*>(buffer));
      sizes.push_back(size);
      const std::size_t call = fills.size() - 1;
      std::memset(buffer, static_cast<int>(call & 0x7F), static_cast<std::size_t>(size));
      if (returnSize) size = *returnSize;
      if (onFill) onFill(call);
      return call < answers.size() ? answers[call] : true;
    });
  }

  int SlotOf(const char* buffer) const {
    for (int i = 0; i < 4; ++i) {
      if (Out->Buffers[i] == buffer) return i;
    }
    return -1;
  }

  TAudioOut* Out = nullptr;
  std::vector<char*> fills;
  std::vector<int32_t> sizes;
  std::vector<bool> answers;
  std::optional<int32_t> returnSize;
  std::function<void(std::size_t)> onFill;
};

TEST_F(AudioOutTest, AnOwnerThatAlwaysFillsKeepsTheRingQueuedInOrder) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out)) << Out->FailureText;
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_TRUE(Out->Running);
  EXPECT_TRUE(Out->Feeding);
  EXPECT_EQ(Out->FillCount, 4);
  EXPECT_EQ(Out->InFlight, 4);
  EXPECT_EQ(Out->NextSlot, 0);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 4);
  EXPECT_TRUE(Log.starts.empty());  // the open notification comes from the event loop
  Pump();
  ASSERT_EQ(Log.starts.size(), 1u);
  EXPECT_EQ(Log.starts[0], Out->NotifyWindow.data());

  Run(10);
  ASSERT_EQ(fills.size(), 14u);
  for (std::size_t i = 0; i < fills.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SlotOf(fills[i]), static_cast<int>(i % 4));
    EXPECT_EQ(sizes[i], kBytes);
  }
  EXPECT_EQ(Out->ReturnedCount, 10);
  EXPECT_EQ(Out->FillCount, 14);
  EXPECT_EQ(Out->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 14);
  EXPECT_TRUE(Out->Running);
  EXPECT_TRUE(Log.stops.empty());
}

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

TEST_F(AudioOutTest, SecondLaunchFailsAndLeavesTheStreamAlone) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(2);
  TCallBackWinOut* window = Out->NotifyWindow;
  EXPECT_FALSE(Out->Launch(&Out));
  EXPECT_EQ(Out->FailureText, "Wave output device is already open");
  EXPECT_EQ(Out->NotifyWindow.data(), window);
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_EQ(Out->InFlight, 4);
  Run(3);
  EXPECT_EQ(fills.size(), 4u + 5u);
  EXPECT_EQ(Out->InFlight, 4);
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 1);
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

TEST_F(AudioOutTest, ADeclinedSlotIsOfferedAgainAtTheNextNotification) {
  answers = {true, true, true, true, false};
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(1);  // slot 0 played, its refill declined
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_EQ(Out->InFlight, 3);
  EXPECT_EQ(Out->NextSlot, 0);
  Run(1);  // slot 1 played; slot 0 is asked again
  ASSERT_EQ(fills.size(), 6u);
  EXPECT_EQ(fills[5], fills[4]);
  EXPECT_EQ(SlotOf(fills[5]), 0);
  EXPECT_EQ(Out->InFlight, 3);
  Run(4);
  EXPECT_EQ(SlotOf(fills.back()), 0);  // 0, 1, 2, 3, 0 after the repeated 0
  EXPECT_EQ(Out->InFlight, 3);
  EXPECT_TRUE(Out->IsOpen);
}

TEST_F(AudioOutTest, DecliningEveryFillLetsTheDeviceCloseByItself) {
  answers = {true, true, true, true};
  answers.resize(100, false);
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(3);
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_EQ(Out->InFlight, 1);
  Run(1);
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_FALSE(Out->Running);
  EXPECT_FALSE(Out->Feeding);
  // The notification that ends the stream asks nothing more of the owner.
  EXPECT_EQ(fills.size(), 4u + 3u);
  ASSERT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(Log.stops[0], Log.starts[0]);
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 0);
}

TEST_F(AudioOutTest, HaltAfterQueuedDrainsThenCloses) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(2);
  Out->HaltAfterQueued();
  EXPECT_FALSE(Out->Feeding);
  EXPECT_TRUE(Out->IsOpen);
  const std::size_t filled = fills.size();
  Run(3);
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_EQ(Out->InFlight, 1);
  Run(1);
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(fills.size(), filled);
  EXPECT_EQ(Out->ReturnedCount, Out->FillCount);
  EXPECT_EQ(Log.stops.size(), 1u);
  // On a closed component it does nothing.
  Out->HaltAfterQueued();
  EXPECT_FALSE(Out->Feeding);
}

TEST_F(AudioOutTest, HaltNowStopsAtOnceAndNoFillFollows) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(2);
  const std::size_t filled = fills.size();
  Out->HaltNow();
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_FALSE(Out->Running);
  EXPECT_FALSE(Out->Feeding);
  Pump();  // the buffers given back by the reset
  Run(3);
  EXPECT_EQ(fills.size(), filled);
  EXPECT_FALSE(Out->Running);
  EXPECT_EQ(Out->InFlight, 0);
  EXPECT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 0);
}

TEST_F(AudioOutTest, HaltNowOnAClosedComponentDoesNothing) {
  Out->FailureText = "earlier";
  Out->HaltNow();
  Out->HaltAfterQueued();
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(Out->FailureText, "earlier");
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Out->HaltNow();
  Out->HaltNow();
  Pump();
  EXPECT_EQ(Log.stops.size(), 1u);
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
  for (std::size_t i = 3; i < fills.size(); ++i) {
    EXPECT_EQ(SlotOf(fills[i]), static_cast<int>((i - 1) % 4)) << i;
  }
  EXPECT_EQ(Out->InFlight, 2);
  EXPECT_EQ(Out->ReturnedCount + Out->InFlight, Out->FillCount);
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

TEST_F(AudioOutTest, NotificationsOfAnEarlierOpeningLeaveTheNewStreamAlone) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Pump();
  Run(1);
  TCallBackWinOut* first = Out->NotifyWindow;
  Out->HaltNow();
  // Started again before the reset's notifications and the close arrive.
  ASSERT_TRUE(Out->Launch(&Out)) << Out->FailureText;
  TCallBackWinOut* second = Out->NotifyWindow;
  ASSERT_NE(first, second);
  const std::size_t filled = fills.size();
  Pump();
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_TRUE(Out->Running);
  EXPECT_EQ(Out->ReturnedCount, 0);
  EXPECT_EQ(Out->FillCount, 4);
  EXPECT_EQ(Out->InFlight, 4);
  EXPECT_EQ(fills.size(), filled);
  ASSERT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(Log.stops[0], first);  // the close of the first opening, told apart by its sender
  EXPECT_EQ(Log.starts.back(), second);
  Run(5);
  EXPECT_TRUE(Out->IsOpen);
  EXPECT_EQ(Out->ReturnedCount, 5);
  EXPECT_EQ(Out->InFlight, 4);
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 1);
}

TEST_F(AudioOutTest, TheLateCloseStepOfAHaltedStreamLeavesOtherDevicesAlone) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(1);
  // Watches the component between the notifications that the reset gives back.
  StateProbe probe([this] { return Out->Running || Out->IsOpen; });
  Out->NotifyWindow->installEventFilter(&probe);
  Out->HaltNow();
  // Another component opens a device before the halted stream's notifications
  // arrive; its handle may well be the address the halted one had.
  TAudioOut* other = new TAudioOut(Owner);
  Configure(other);
  other->SetOnFillBuffer([](void*, int32_t&) { return true; });
  ASSERT_TRUE(other->Launch(&other));
  Pump();
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_FALSE(Out->Running);
  EXPECT_EQ(probe.seen, 4 + 1);  // four buffers and the close
  EXPECT_EQ(probe.flagged, 0);   // never running again, never closed twice
  EXPECT_TRUE(other->IsOpen);
  Run(2);
  EXPECT_EQ(other->ReturnedCount, 2);
  EXPECT_EQ(other->InFlight, 4);
  other->HaltNow();
}

TEST_F(AudioOutTest, AHaltFromInsideTheFillEventQueuesNothingMore) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  onFill = [this](std::size_t call) {
    if (call == 5) Out->HaltNow();
  };
  Run(4);
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(fills.size(), 6u);
  EXPECT_EQ(wave::fault::Calls(Op::OutWrite), 5);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioOutTest, FailureTable) {
  struct Case {
    const char* name;
    Op op;
    int skip;
    wave::MMRESULT code;
    bool declinePriming;
    const char* text;  // null: the layer's text for the code
  };
  const Case cases[] = {
      {"open fails", Op::OutOpen, 0, wave::MMSYSERR_ALLOCATED, false, nullptr},
      {"prepare fails", Op::OutPrepare, 2, wave::MMSYSERR_NOMEM, false, nullptr},
      {"priming declined", Op::OutOpen, 1, 0, true, "There must be at least one filled buffer"},
      {"first write fails", Op::OutWrite, 0, wave::MMSYSERR_INVALPARAM, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wave::fault::Clear();
    if (c.code != 0) wave::fault::FailNext(c.op, c.code, c.skip);
    Log = NotifyLog{};
    Out->SetOnStart(Log.Start());
    Out->SetOnStop(Log.Stop());
    fills.clear();
    answers.assign(1, !c.declinePriming);
    InstallOwner();
    EXPECT_FALSE(Out->Launch(&Out));
    EXPECT_EQ(Out->FailureText, c.text ? std::string(c.text) : DescribeOutputError(c.code));
    EXPECT_FALSE(Out->IsOpen);
    EXPECT_FALSE(Out->Running);
    Pump();
    const bool opened = c.op != Op::OutOpen || c.declinePriming;
    EXPECT_EQ(Log.stops.size(), opened ? 1u : 0u);
    EXPECT_EQ(CountChildren<TCallBackWinOut>(), 0);
    Run(2);
    EXPECT_EQ(Out->ReturnedCount, 0);
  }
  // After every failure the device opens again.
  wave::fault::Clear();
  answers.clear();
  ASSERT_TRUE(Out->Launch(&Out)) << Out->FailureText;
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

TEST_F(AudioOutTest, AVanishedDeviceIsClosedByHaltNow) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(2);
  wave::fault::Vanish();
  Run(2);
  EXPECT_FALSE(Out->Feeding);
  EXPECT_FALSE(Out->FailureText.empty());
  Out->HaltNow();
  Pump();
  EXPECT_FALSE(Out->IsOpen);
  EXPECT_EQ(Log.stops.size(), 1u);
  wave::fault::Clear();
}

TEST_F(AudioOutTest, SettingsWrittenWhileOpenWaitForTheClose) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  char* buffer = Out->Buffers[0];
  Out->SetBufferSize(4096);
  Out->SetNumBuffers(2);
  Out->SetStereo(false);
  Out->SetQuantization(8);
  Out->SetFrameRate(8000);
  EXPECT_THROW(Out->SetFrameRate(-3), std::out_of_range);
  EXPECT_EQ(Out->BufferSize(), kBytes);
  EXPECT_EQ(Out->NumBuffers(), 4);
  EXPECT_TRUE(Out->Stereo());
  EXPECT_EQ(Out->Buffers[0], buffer);
  Run(6);
  EXPECT_EQ(fills.size(), 10u);
  EXPECT_EQ(sizes.back(), kBytes);
  Out->HaltNow();
  EXPECT_EQ(Out->BufferSize(), 4096);
  EXPECT_EQ(Out->NumBuffers(), 2);
  EXPECT_FALSE(Out->Stereo());
  EXPECT_EQ(Out->Quantization(), 8);
  EXPECT_EQ(Out->FrameRate(), 8000);
  EXPECT_EQ(Out->PcmFormat.nBlockAlign, 1);
  Pump();
  fills.clear();
  sizes.clear();
  ASSERT_TRUE(Out->Launch(&Out));
  EXPECT_EQ(fills.size(), 2u);
  EXPECT_EQ(sizes[0], 4096);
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

TEST_F(AudioOutTest, DestroyingAnOpenComponentClosesItsDeviceFirst) {
  InstallOwner();
  ASSERT_TRUE(Out->Launch(&Out));
  Run(1);
  delete Out;  // its owner keeps the variable; the callback object outlives it
  Run(3);      // the room would play freed buffers if the device were still open
  EXPECT_TRUE(Log.stops.empty());  // the component is gone: nobody to tell
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 0);
  Out = nullptr;
}

TEST_F(AudioOutTest, ThousandStartStopCyclesLeaveNoCallbackObjectsBehind) {
  InstallOwner();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    ASSERT_TRUE(Out->Launch(&Out)) << cycle << ": " << Out->FailureText;
    if (cycle % 3 == 0) Run(1);
    Out->HaltNow();
    if (cycle % 2 == 0) Pump();
    ASSERT_LE(CountChildren<TCallBackWinOut>(), 2) << cycle;
  }
  Pump();
  EXPECT_EQ(CountChildren<TCallBackWinOut>(), 0);
  EXPECT_EQ(Log.stops.size(), 1000u);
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

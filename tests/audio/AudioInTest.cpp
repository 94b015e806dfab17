// The recording stream on the fault-injecting device: streaming, declining,
// draining, halting, the failure table and the notifications of earlier openings.
#include <cstring>

#include "StreamFixture.h"

namespace {

using wave::fault::Op;

class AudioInTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    In = new TAudioIn(Owner);
    Configure(In);
    In->SetOnStart(Log.Start());
    In->SetOnStop(Log.Stop());
  }

  // An owner that records every buffer, reads all of it, and answers from
  // `answers` (true once it runs out).
  void InstallOwner() {
    In->SetOnBufferFilled([this](void* buffer, int32_t& size) {
      buffers.push_back(static_cast<char*>(buffer));
      sizes.push_back(size);
      volatile char sink = 0;
      for (int32_t i = 0; i < size; i += 512) sink = sink + static_cast<char*>(buffer)[i];
      static_cast<char*>(buffer)[size - 1] = sink;
      size = 5;  // ignored by the component
      const std::size_t call = buffers.size() - 1;
      if (onBuffer) onBuffer(call);
      return call < answers.size() ? static_cast<bool>(answers[call]) : true;
    });
  }

  int SlotOf(const char* buffer) const {
    for (int i = 0; i < 4; ++i) {
      if (In->Buffers[i] == buffer) return i;
    }
    return -1;
  }

  TAudioIn* In = nullptr;
  std::vector<char*> buffers;
  std::vector<int32_t> sizes;
  std::vector<bool> answers;
  std::function<void(std::size_t)> onBuffer;
};

TEST_F(AudioInTest, EveryBufferReachesTheOwnerInRingOrderWithTheFullSize) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In)) << In->FailureText;
  EXPECT_TRUE(In->IsOpen);
  EXPECT_TRUE(In->Running);
  EXPECT_TRUE(In->Feeding);
  EXPECT_EQ(In->InFlight, 4);
  EXPECT_EQ(In->NextSlot, 0);
  EXPECT_EQ(wave::fault::Calls(Op::InStart), 1);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4);
  EXPECT_TRUE(buffers.empty());  // nothing is asked of the owner at the open
  Pump();
  ASSERT_EQ(Log.starts.size(), 1u);
  EXPECT_EQ(Log.starts[0], In->NotifyWindow.data());
  Run(10);
  ASSERT_EQ(buffers.size(), 10u);
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SlotOf(buffers[i]), static_cast<int>(i % 4));
    EXPECT_EQ(sizes[i], kBytes);
  }
  EXPECT_EQ(In->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 14);
  EXPECT_TRUE(Log.stops.empty());
}

TEST_F(AudioInTest, WithoutAnEventEveryBufferIsQueuedAgain) {
  ASSERT_TRUE(In->Launch(&In)) << In->FailureText;
  Run(9);
  EXPECT_TRUE(In->IsOpen);
  EXPECT_TRUE(In->Running);
  EXPECT_EQ(In->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4 + 9);
}

TEST_F(AudioInTest, SecondLaunchFailsAndLeavesTheRecordingAlone) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(2);
  EXPECT_FALSE(In->Launch(&In));
  EXPECT_EQ(In->FailureText, "Wave Input device is already open");
  EXPECT_TRUE(In->IsOpen);
  EXPECT_EQ(In->InFlight, 4);
  Run(3);
  EXPECT_EQ(buffers.size(), 5u);
  EXPECT_EQ(SlotOf(buffers.back()), 0);
  EXPECT_EQ(CountChildren<TCallBackWinIn>(), 1);
}

TEST_F(AudioInTest, ADeclinedBufferIsOfferedAgainAtTheNextNotification) {
  answers = {true, false};
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(2);
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(In->InFlight, 3);
  Run(1);  // slot 2 came back, slot 1 is offered again
  ASSERT_EQ(buffers.size(), 3u);
  EXPECT_EQ(buffers[2], buffers[1]);
  Run(3);
  std::vector<int> order;
  for (char* b : buffers) order.push_back(SlotOf(b));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 1, 2, 3, 0}));
  EXPECT_EQ(In->InFlight, 3);
}

TEST_F(AudioInTest, DecliningEveryBufferLetsTheDeviceCloseByItself) {
  answers.assign(100, false);
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(3);
  EXPECT_TRUE(In->IsOpen);
  EXPECT_EQ(In->InFlight, 1);
  Run(1);
  EXPECT_FALSE(In->IsOpen);
  EXPECT_FALSE(In->Feeding);
  EXPECT_FALSE(In->Running);
  EXPECT_EQ(buffers.size(), 4u);  // slot 0, offered four times
  for (char* b : buffers) EXPECT_EQ(SlotOf(b), 0);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4);
  ASSERT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(CountChildren<TCallBackWinIn>(), 0);
}

TEST_F(AudioInTest, ABufferAcceptedInTheLastNotificationIsNotQueuedOnAClosingDevice) {
  answers = {false, false, false, true};
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(4);
  EXPECT_FALSE(In->IsOpen);
  EXPECT_EQ(buffers.size(), 4u);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4);
  EXPECT_EQ(Log.stops.size(), 1u);
  ASSERT_TRUE(In->Launch(&In));
}

TEST_F(AudioInTest, HaltAfterQueuedDrainsUndeliveredThenCloses) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(2);
  In->HaltAfterQueued();
  EXPECT_FALSE(In->Feeding);
  Run(3);
  EXPECT_TRUE(In->IsOpen);
  Run(1);
  EXPECT_FALSE(In->IsOpen);
  EXPECT_EQ(buffers.size(), 2u);
  EXPECT_EQ(In->InFlight, 0);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioInTest, HaltNowStopsAtOnceAndNothingMoreReachesTheOwner) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(2);
  In->HaltNow();
  EXPECT_FALSE(In->IsOpen);
  EXPECT_FALSE(In->Running);
  EXPECT_FALSE(In->Feeding);
  Pump();  // the buffers given back by the reset
  Run(3);
  EXPECT_EQ(buffers.size(), 2u);
  EXPECT_FALSE(In->Running);
  EXPECT_EQ(In->InFlight, 0);
  EXPECT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(CountChildren<TCallBackWinIn>(), 0);
  In->FailureText = "earlier";
  In->HaltNow();  // closed: nothing
  In->HaltAfterQueued();
  EXPECT_EQ(In->FailureText, "earlier");
  Pump();
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioInTest, NotificationsOfAnEarlierOpeningLeaveTheNewStreamAlone) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Pump();
  Run(1);
  TCallBackWinIn* first = In->NotifyWindow;
  In->HaltNow();
  ASSERT_TRUE(In->Launch(&In)) << In->FailureText;
  TCallBackWinIn* second = In->NotifyWindow;
  ASSERT_NE(first, second);
  Pump();
  EXPECT_TRUE(In->IsOpen);
  EXPECT_TRUE(In->Running);
  EXPECT_EQ(In->InFlight, 4);
  EXPECT_EQ(buffers.size(), 1u);
  ASSERT_EQ(Log.stops.size(), 1u);
  EXPECT_EQ(Log.stops[0], first);
  EXPECT_EQ(Log.starts.back(), second);
  Run(5);
  EXPECT_TRUE(In->IsOpen);
  EXPECT_EQ(buffers.size(), 6u);
  EXPECT_EQ(SlotOf(buffers[1]), 0);  // the new opening starts at slot 0
  EXPECT_EQ(In->InFlight, 4);
  EXPECT_EQ(CountChildren<TCallBackWinIn>(), 1);
}

TEST_F(AudioInTest, TheLateCloseStepOfAHaltedStreamLeavesOtherDevicesAlone) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(1);
  StateProbe probe([this] { return In->Running || In->IsOpen; });
  In->NotifyWindow->installEventFilter(&probe);
  In->HaltNow();
  TAudioIn* other = new TAudioIn(Owner);
  Configure(other);
  ASSERT_TRUE(other->Launch(&other));
  Pump();
  EXPECT_EQ(probe.seen, 4 + 1);  // four buffers and the close
  EXPECT_EQ(probe.flagged, 0);
  EXPECT_EQ(buffers.size(), 1u);
  EXPECT_TRUE(other->IsOpen);
  Run(2);
  EXPECT_EQ(other->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 5 + 4 + 2);
  other->HaltNow();
}

TEST_F(AudioInTest, AHaltFromInsideTheEventQueuesNothingMore) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  onBuffer = [this](std::size_t call) {
    if (call == 2) In->HaltNow();
  };
  Run(5);
  EXPECT_FALSE(In->IsOpen);
  EXPECT_EQ(buffers.size(), 3u);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4 + 2);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioInTest, HaltAfterQueuedFromInsideTheEventQueuesThatBufferNoMore) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  onBuffer = [this](std::size_t call) {
    if (call == 1) In->HaltAfterQueued();
  };
  Run(6);
  EXPECT_EQ(buffers.size(), 2u);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4 + 1);
  EXPECT_FALSE(In->IsOpen);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioInTest, FailureTable) {
  struct Case {
    const char* name;
    Op op;
    int skip;
    wave::MMRESULT code;
    std::string prefix;
    bool opened;
  };
  const Case cases[] = {
      {"open fails", Op::InOpen, 0, wave::MMSYSERR_BADDEVICEID, "", false},
      {"prepare fails", Op::InPrepare, 3, wave::MMSYSERR_NOMEM, "", true},
      {"start fails", Op::InStart, 0, wave::MMSYSERR_ERROR, "Error starting wave record: ", true},
      {"first add fails", Op::InAddBuffer, 0, wave::MMSYSERR_INVALPARAM, "", true},
      {"third add fails", Op::InAddBuffer, 2, wave::MMSYSERR_NOMEM, "", true},
  };
  InstallOwner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wave::fault::Clear();
    wave::fault::FailNext(c.op, c.code, c.skip);
    Log = NotifyLog{};
    In->SetOnStart(Log.Start());
    In->SetOnStop(Log.Stop());
    EXPECT_FALSE(In->Launch(&In));
    EXPECT_EQ(In->FailureText, c.prefix + DescribeInputError(c.code));
    EXPECT_FALSE(In->IsOpen);
    EXPECT_FALSE(In->Running);
    Pump();
    EXPECT_EQ(Log.stops.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(CountChildren<TCallBackWinIn>(), 0);
    Run(2);
    EXPECT_TRUE(buffers.empty());
  }
  wave::fault::Clear();
  ASSERT_TRUE(In->Launch(&In)) << In->FailureText;
}

TEST_F(AudioInTest, AFailedAddAtANotificationDrainsAndCloses) {
  InstallOwner();
  wave::fault::FailNext(Op::InAddBuffer, wave::MMSYSERR_NOMEM, 5);
  ASSERT_TRUE(In->Launch(&In));
  Run(2);  // the second buffer cannot be queued again
  EXPECT_EQ(In->FailureText, DescribeInputError(wave::MMSYSERR_NOMEM));
  EXPECT_FALSE(In->Feeding);
  EXPECT_EQ(In->InFlight, 3);
  Run(2);
  EXPECT_TRUE(In->IsOpen);
  Run(1);
  EXPECT_FALSE(In->IsOpen);
  EXPECT_EQ(buffers.size(), 2u);
  EXPECT_EQ(Log.stops.size(), 1u);
}

TEST_F(AudioInTest, SettingsWrittenWhileOpenWaitForTheClose) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  char* buffer = In->Buffers[1];
  In->SetBufferSize(2048);
  In->SetNumBuffers(3);
  In->SetQuantization(8);
  EXPECT_EQ(In->BufferSize(), kBytes);
  EXPECT_EQ(In->Buffers[1], buffer);
  Run(5);
  EXPECT_EQ(sizes.back(), kBytes);
  EXPECT_EQ(SlotOf(buffers.back()), 0);
  In->HaltNow();
  EXPECT_EQ(In->BufferSize(), 2048);
  EXPECT_EQ(In->NumBuffers(), 3);
  EXPECT_EQ(In->Quantization(), 8);
  Pump();
  buffers.clear();
  sizes.clear();
  ASSERT_TRUE(In->Launch(&In));
  EXPECT_EQ(In->InFlight, 3);
}

TEST_F(AudioInTest, DestroyingAnOpenComponentClosesItsDeviceFirst) {
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(1);
  delete In;
  Run(3);  // the room would record into freed buffers if the device were still open
  EXPECT_EQ(buffers.size(), 1u);
  EXPECT_EQ(CountChildren<TCallBackWinIn>(), 0);
  In = nullptr;
}

TEST_F(AudioInTest, ThousandStartStopCyclesLeaveNoCallbackObjectsBehind) {
  InstallOwner();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    ASSERT_TRUE(In->Launch(&In)) << cycle << ": " << In->FailureText;
    if (cycle % 3 == 0) Run(1);
    In->HaltNow();
    if (cycle % 2 == 0) Pump();
    ASSERT_LE(CountChildren<TCallBackWinIn>(), 2) << cycle;
  }
  Pump();
  EXPECT_EQ(CountChildren<TCallBackWinIn>(), 0);
  EXPECT_EQ(Log.stops.size(), 1000u);
}

}  // namespace

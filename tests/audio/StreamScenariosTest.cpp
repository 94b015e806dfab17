// SPDX-License-Identifier: GPL-3.0-or-later
// The scenarios that playback and recording share, run for both on the
// fault-injecting device: streaming in ring order, declining, draining,
// halting, the failure table, settings written while open, destruction, and the
// notifications of earlier openings.
#include <stdexcept>
#include <string>

#include "StreamFixture.h"

namespace {

using wave::fault::Op;

template <typename D>
class StreamScenario : public DirectionTest<D> {};

// CTest names them after the type: StreamScenario.<test><Playback>.
using Directions = testing::Types<Playback, Recording>;
TYPED_TEST_SUITE(StreamScenario, Directions);

TYPED_TEST(StreamScenario, EveryBufferIsHandedOverInRingOrderWithTheFullSize) {
  using D = TypeParam;
  const std::size_t primed = this->kPrimed;
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch()) << stream->FailureText;
  EXPECT_TRUE(stream->IsOpen);
  EXPECT_TRUE(stream->Running);
  EXPECT_TRUE(stream->Feeding);
  EXPECT_EQ(stream->InFlight, 4);
  EXPECT_EQ(stream->NextSlot, 0);
  EXPECT_EQ(wave::fault::Calls(D::kQueue), 4);
  // Playback has every slot filled; recording asks nothing of the owner yet.
  EXPECT_EQ(this->handed.size(), primed);
  if constexpr (D::kPrimes) {
    EXPECT_EQ(stream->FillCount, 4);
  } else {
    EXPECT_EQ(wave::fault::Calls(Op::InStart), 1);
  }
  EXPECT_TRUE(this->Log.starts.empty());  // the open notification comes from the event loop
  this->Pump();
  ASSERT_EQ(this->Log.starts.size(), 1u);
  EXPECT_EQ(this->Log.starts[0], stream->NotifyWindow.data());

  this->Run(10);
  ASSERT_EQ(this->handed.size(), primed + 10);
  for (std::size_t i = 0; i < this->handed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(this->SlotOf(this->handed[i]), static_cast<int>(i % 4));
    EXPECT_EQ(this->sizes[i], kBytes);
  }
  if constexpr (D::kPrimes) {
    EXPECT_EQ(stream->ReturnedCount, 10);
    EXPECT_EQ(stream->FillCount, 14);
  }
  EXPECT_EQ(stream->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(D::kQueue), 14);
  EXPECT_TRUE(stream->Running);
  EXPECT_TRUE(this->Log.stops.empty());
}

TYPED_TEST(StreamScenario, SecondLaunchFailsAndLeavesTheStreamAlone) {
  using D = TypeParam;
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Run(2);
  auto* window = stream->NotifyWindow.data();
  EXPECT_FALSE(this->Launch());
  EXPECT_EQ(stream->FailureText, D::kAlreadyOpen);
  EXPECT_EQ(stream->NotifyWindow.data(), window);
  EXPECT_TRUE(stream->IsOpen);
  EXPECT_EQ(stream->InFlight, 4);
  this->Run(3);
  EXPECT_EQ(this->handed.size(), this->kPrimed + 5);
  EXPECT_EQ(this->SlotOf(this->handed.back()), 0);
  EXPECT_EQ(stream->InFlight, 4);
  EXPECT_EQ(this->Windows(), 1);
}

TYPED_TEST(StreamScenario, ADeclinedBufferIsOfferedAgainAtTheNextNotification) {
  const std::size_t primed = this->kPrimed;
  this->answers.assign(primed, true);
  this->answers.push_back(false);
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Run(1);  // slot 0 came back; the owner declines it
  ASSERT_EQ(this->handed.size(), primed + 1);
  EXPECT_EQ(stream->InFlight, 3);
  EXPECT_EQ(stream->NextSlot, 0);
  this->Run(1);  // slot 1 came back; slot 0 is offered again
  ASSERT_EQ(this->handed.size(), primed + 2);
  EXPECT_EQ(this->handed[primed + 1], this->handed[primed]);
  EXPECT_EQ(this->SlotOf(this->handed[primed + 1]), 0);
  EXPECT_EQ(stream->InFlight, 3);
  this->Run(4);
  std::vector<int> order;
  for (std::size_t i = primed; i < this->handed.size(); ++i) {
    order.push_back(this->SlotOf(this->handed[i]));
  }
  EXPECT_EQ(order, (std::vector<int>{0, 0, 1, 2, 3, 0}));
  EXPECT_EQ(stream->InFlight, 3);
  EXPECT_TRUE(stream->IsOpen);
}

TYPED_TEST(StreamScenario, DecliningEveryBufferLetsTheDeviceCloseByItself) {
  using D = TypeParam;
  const std::size_t primed = this->kPrimed;
  this->answers.assign(primed, true);
  this->answers.resize(primed + 100, false);
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Run(3);
  EXPECT_TRUE(stream->IsOpen);
  EXPECT_EQ(stream->InFlight, 1);
  this->Run(1);
  EXPECT_FALSE(stream->IsOpen);
  EXPECT_FALSE(stream->Running);
  EXPECT_FALSE(stream->Feeding);
  // Slot 0, offered again and again; the buffer that ends the stream reaches a
  // recording owner, while playback asks nothing more of its owner.
  EXPECT_EQ(this->handed.size(), primed + 3 + (D::kLastBufferReachesOwner ? 1 : 0));
  for (std::size_t i = primed; i < this->handed.size(); ++i) {
    EXPECT_EQ(this->SlotOf(this->handed[i]), 0) << i;
  }
  EXPECT_EQ(wave::fault::Calls(D::kQueue), 4);
  ASSERT_EQ(this->Log.stops.size(), 1u);
  EXPECT_EQ(this->Log.stops[0], this->Log.starts[0]);
  EXPECT_EQ(this->Windows(), 0);
}

TYPED_TEST(StreamScenario, HaltAfterQueuedDrainsUndeliveredThenCloses) {
  using D = TypeParam;
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Run(2);
  stream->HaltAfterQueued();
  EXPECT_FALSE(stream->Feeding);
  EXPECT_TRUE(stream->IsOpen);
  this->Run(3);
  EXPECT_TRUE(stream->IsOpen);
  EXPECT_EQ(stream->InFlight, 1);
  this->Run(1);
  EXPECT_FALSE(stream->IsOpen);
  EXPECT_EQ(this->handed.size(), this->kPrimed + 2);
  EXPECT_EQ(stream->InFlight, 0);
  if constexpr (D::kPrimes) {
    // The four primed buffers and the two refills all played.
    EXPECT_EQ(stream->FillCount, 6);
    EXPECT_EQ(stream->ReturnedCount, 6);
  }
  EXPECT_EQ(this->Log.stops.size(), 1u);
  // On a closed component it does nothing.
  stream->HaltAfterQueued();
  EXPECT_FALSE(stream->Feeding);
}

TYPED_TEST(StreamScenario, HaltNowStopsAtOnceAndNothingMoreReachesTheOwner) {
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Run(2);
  const std::size_t handed = this->handed.size();
  stream->HaltNow();
  EXPECT_FALSE(stream->IsOpen);
  EXPECT_FALSE(stream->Running);
  EXPECT_FALSE(stream->Feeding);
  EXPECT_EQ(this->PreparedHeaders(), 0);  // the queued buffers came back first
  this->Pump();                           // the buffers given back by the reset
  this->Run(3);
  EXPECT_EQ(this->handed.size(), handed);
  EXPECT_FALSE(stream->Running);
  EXPECT_EQ(stream->InFlight, 0);
  EXPECT_EQ(this->Log.stops.size(), 1u);
  EXPECT_EQ(this->Windows(), 0);
}

TYPED_TEST(StreamScenario, HaltsOfAClosedComponentDoNothing) {
  auto* stream = this->Component;
  stream->FailureText = "earlier";
  stream->HaltNow();
  stream->HaltAfterQueued();
  EXPECT_FALSE(stream->IsOpen);
  EXPECT_EQ(stream->FailureText, "earlier");
  this->InstallOwner();
  ASSERT_TRUE(this->Launch());
  stream->HaltNow();
  stream->HaltNow();
  stream->HaltAfterQueued();
  EXPECT_EQ(stream->FailureText, "earlier");
  this->Pump();
  EXPECT_EQ(this->Log.stops.size(), 1u);
}

TYPED_TEST(StreamScenario, NotificationsOfAnEarlierOpeningLeaveTheNewStreamAlone) {
  using D = TypeParam;
  const std::size_t primed = this->kPrimed;
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Pump();
  this->Run(1);
  auto* first = stream->NotifyWindow.data();
  stream->HaltNow();
  // Started again before the reset's notifications and the close arrive.
  ASSERT_TRUE(this->Launch()) << stream->FailureText;
  auto* second = stream->NotifyWindow.data();
  ASSERT_NE(first, second);
  const std::size_t handed = this->handed.size();
  EXPECT_EQ(handed, primed + 1 + primed);
  this->Pump();
  EXPECT_TRUE(stream->IsOpen);
  EXPECT_TRUE(stream->Running);
  EXPECT_EQ(stream->InFlight, 4);
  if constexpr (D::kPrimes) {
    EXPECT_EQ(stream->ReturnedCount, 0);
    EXPECT_EQ(stream->FillCount, 4);
  }
  EXPECT_EQ(this->handed.size(), handed);
  ASSERT_EQ(this->Log.stops.size(), 1u);
  EXPECT_EQ(this->Log.stops[0], first);  // the close of the first opening, told apart by its sender
  EXPECT_EQ(this->Log.starts.back(), second);
  this->Run(5);
  EXPECT_TRUE(stream->IsOpen);
  EXPECT_EQ(this->handed.size(), handed + 5);
  EXPECT_EQ(this->SlotOf(this->handed[primed + 1]), 0);  // the new opening starts at slot 0
  if constexpr (D::kPrimes) {
    EXPECT_EQ(stream->ReturnedCount, 5);
  }
  EXPECT_EQ(stream->InFlight, 4);
  EXPECT_EQ(this->Windows(), 1);
}

TYPED_TEST(StreamScenario, TheLateCloseStepOfAHaltedStreamLeavesOtherDevicesAlone) {
  using D = TypeParam;
  using Stream = typename D::Stream;
  this->InstallOwner();
  Stream* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  this->Run(1);
  // Watches the component between the notifications that the reset gives back.
  StateProbe probe([stream] { return stream->Running || stream->IsOpen; });
  stream->NotifyWindow->installEventFilter(&probe);
  stream->HaltNow();
  // Another component opens a device before the halted stream's notifications
  // arrive; its handle may well be the address the halted one had.
  Stream* other = new Stream(this->Owner);
  this->Configure(other);
  D::SetEvent(*other, [](void*, int32_t&) { return true; });
  ASSERT_TRUE(other->Launch(&other));
  this->Pump();
  EXPECT_FALSE(stream->IsOpen);
  EXPECT_FALSE(stream->Running);
  EXPECT_EQ(probe.seen, 4 + 1);  // four buffers and the close
  EXPECT_EQ(probe.flagged, 0);   // never running again, never closed twice
  EXPECT_EQ(this->handed.size(), this->kPrimed + 1);
  EXPECT_TRUE(other->IsOpen);
  this->Run(2);
  if constexpr (D::kPrimes) {
    EXPECT_EQ(other->ReturnedCount, 2);
  }
  EXPECT_EQ(other->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(D::kQueue), 4 + 1 + 4 + 2);
  other->HaltNow();
}

TYPED_TEST(StreamScenario, AHaltFromInsideTheEventQueuesNothingMore) {
  using D = TypeParam;
  const std::size_t primed = this->kPrimed;
  this->InstallOwner();
  ASSERT_TRUE(this->Launch());
  this->onCall = [this, primed](std::size_t call) {
    if (call == primed + 2) this->Component->HaltNow();
  };
  this->Run(5);
  EXPECT_FALSE(this->Component->IsOpen);
  EXPECT_EQ(this->handed.size(), primed + 3);
  EXPECT_EQ(wave::fault::Calls(D::kQueue), 4 + 2);
  EXPECT_EQ(this->Log.stops.size(), 1u);
}

TYPED_TEST(StreamScenario, FailureTable) {
  using D = TypeParam;
  std::vector<LaunchFailure> cases = {
      {"open fails: device in use", D::kOpen, 0, wave::MMSYSERR_ALLOCATED, false, false, nullptr,
       ""},
      {"open fails: no such device", D::kOpen, 0, wave::MMSYSERR_BADDEVICEID, false, false, nullptr,
       ""},
      {"third prepare fails", D::kPrepare, 2, wave::MMSYSERR_NOMEM, false, true, nullptr, ""},
      {"last prepare fails", D::kPrepare, 3, wave::MMSYSERR_NOMEM, false, true, nullptr, ""},
      {"first queueing fails", D::kQueue, 0, wave::MMSYSERR_INVALPARAM, false, true, nullptr, ""},
  };
  for (const LaunchFailure& own : D::OwnFailures()) cases.push_back(own);
  auto* stream = this->Component;
  for (const LaunchFailure& c : cases) {
    SCOPED_TRACE(c.name);
    wave::fault::Clear();
    if (c.code != 0) wave::fault::FailNext(c.op, c.code, c.skip);
    this->Log = NotifyLog{};
    stream->SetOnStart(this->Log.Start());
    stream->SetOnStop(this->Log.Stop());
    this->answers.assign(1, !c.declineFirst);
    this->handed.clear();
    this->InstallOwner();
    EXPECT_FALSE(this->Launch());
    EXPECT_EQ(stream->FailureText, c.text ? std::string(c.text) : c.prefix + D::Describe(c.code));
    EXPECT_FALSE(stream->IsOpen);
    EXPECT_FALSE(stream->Running);
    EXPECT_EQ(this->PreparedHeaders(), 0);  // also where buffers were already queued
    this->Pump();
    EXPECT_EQ(this->Log.stops.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(this->Windows(), 0);
    const std::size_t handed = this->handed.size();
    this->Run(2);
    EXPECT_EQ(this->handed.size(), handed);
    if constexpr (D::kPrimes) {
      EXPECT_EQ(stream->ReturnedCount, 0);
    }
  }
  // After every failure the device opens again.
  wave::fault::Clear();
  this->answers.clear();
  ASSERT_TRUE(this->Launch()) << stream->FailureText;
}

// A device that vanishes gives its buffers back; the stream ends with its
// close reported, whichever buffer was in the owner's hands, and says why.
TYPED_TEST(StreamScenario, AVanishedDeviceEndsTheStreamAndSaysWhy) {
  using D = TypeParam;
  this->InstallOwner();
  auto* stream = this->Component;
  for (int buffers : {0, 1, 3}) {
    SCOPED_TRACE(buffers);
    this->Log = NotifyLog{};
    stream->SetOnStop(this->Log.Stop());
    ASSERT_TRUE(this->Launch()) << stream->FailureText;
    this->Run(buffers);
    const std::size_t handed = this->handed.size();
    wave::fault::Vanish();
    this->Pump();
    EXPECT_FALSE(stream->IsOpen);
    EXPECT_FALSE(stream->Running);
    EXPECT_FALSE(stream->Feeding);
    EXPECT_EQ(stream->FailureText, D::kLost + D::Describe(wave::MMSYSERR_DEVICEGONE));
    EXPECT_EQ(this->Log.stops.size(), 1u);
    EXPECT_EQ(this->Windows(), 0);
    // At most the first buffer that came back reached the owner.
    EXPECT_LE(this->handed.size(), handed + 1);
    this->Run(2);
    EXPECT_LE(this->handed.size(), handed + 1);
  }
  // A device that is there again opens as before.
  ASSERT_TRUE(this->Launch()) << stream->FailureText;
  this->Run(1);
  EXPECT_TRUE(stream->Running);
}

TYPED_TEST(StreamScenario, SettingsWrittenWhileOpenWaitForTheClose) {
  using D = TypeParam;
  const std::size_t primed = this->kPrimed;
  this->InstallOwner();
  auto* stream = this->Component;
  ASSERT_TRUE(this->Launch());
  char* first = stream->Buffers[0];
  char* second = stream->Buffers[1];
  stream->SetBufferSize(4096);
  stream->SetNumBuffers(2);
  stream->SetStereo(false);
  stream->SetQuantization(8);
  stream->SetFrameRate(8000);
  EXPECT_THROW(stream->SetFrameRate(-3), std::out_of_range);
  EXPECT_EQ(stream->BufferSize(), kBytes);
  EXPECT_EQ(stream->NumBuffers(), 4);
  EXPECT_TRUE(stream->Stereo());
  EXPECT_EQ(stream->Quantization(), 16);
  EXPECT_EQ(stream->FrameRate(), 44100);
  EXPECT_EQ(stream->Buffers[0], first);
  EXPECT_EQ(stream->Buffers[1], second);
  this->Run(6);
  EXPECT_EQ(this->handed.size(), primed + 6);
  EXPECT_EQ(this->sizes.back(), kBytes);
  EXPECT_EQ(this->SlotOf(this->handed.back()), 1);
  stream->HaltNow();
  EXPECT_EQ(stream->BufferSize(), 4096);
  EXPECT_EQ(stream->NumBuffers(), 2);
  EXPECT_FALSE(stream->Stereo());
  EXPECT_EQ(stream->Quantization(), 8);
  EXPECT_EQ(stream->FrameRate(), 8000);
  EXPECT_EQ(stream->PcmFormat.nBlockAlign, 1);
  this->Pump();
  this->handed.clear();
  this->sizes.clear();
  ASSERT_TRUE(this->Launch());
  EXPECT_EQ(stream->InFlight, 2);
  EXPECT_EQ(this->handed.size(), D::kPrimes ? 2u : 0u);
  this->Run(1);  // 4096 one-byte frames
  ASSERT_FALSE(this->sizes.empty());
  EXPECT_EQ(this->sizes.front(), 4096);
  EXPECT_EQ(this->sizes.back(), 4096);
}

TYPED_TEST(StreamScenario, DestroyingAnOpenComponentClosesItsDeviceFirst) {
  this->InstallOwner();
  ASSERT_TRUE(this->Launch());
  this->Run(1);
  delete this->Component;  // its owner keeps the variable; the callback object outlives it
  this->Run(3);            // the room would use freed buffers if the device were still open
  EXPECT_EQ(this->handed.size(), this->kPrimed + 1);
  EXPECT_TRUE(this->Log.stops.empty());  // the component is gone: nobody to tell
  EXPECT_EQ(this->Windows(), 0);
  this->Component = nullptr;
}

TYPED_TEST(StreamScenario, ThousandStartStopCyclesLeaveNoCallbackObjectsBehind) {
  this->InstallOwner();
  auto* stream = this->Component;
  for (int cycle = 0; cycle < 1000; ++cycle) {
    ASSERT_TRUE(this->Launch()) << cycle << ": " << stream->FailureText;
    if (cycle % 3 == 0) this->Run(1);
    stream->HaltNow();
    if (cycle % 2 == 0) this->Pump();
    ASSERT_LE(this->Windows(), 2) << cycle;
  }
  this->Pump();
  EXPECT_EQ(this->Windows(), 0);
  EXPECT_EQ(this->Log.stops.size(), 1000u);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What only the recording stream does, on the fault-injecting device: an owner
// without an event, a buffer accepted as the stream ends, a halt from inside the
// event, and a failed add at a notification. What both streams share is in
// StreamScenariosTest.cpp.

#include <string>
#include <vector>

#include "StreamFixture.h"

namespace {

using wave::fault::Op;

// The recording fixture under the names these tests use.
class AudioInTest : public DirectionTest<Recording> {
 protected:
  TAudioIn*& In = Component;
  std::vector<char*>& buffers = handed;
  std::function<void(std::size_t)>& onBuffer = onCall;
};

TEST_F(AudioInTest, WithoutAnEventEveryBufferIsQueuedAgain) {
  ASSERT_TRUE(In->Launch(&In)) << In->FailureText;
  Run(9);
  EXPECT_TRUE(In->IsOpen);
  EXPECT_TRUE(In->Running);
  EXPECT_EQ(In->InFlight, 4);
  EXPECT_EQ(wave::fault::Calls(Op::InAddBuffer), 4 + 9);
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

// The signals beside the single handler: started as Launch succeeds, every
// buffer after the handler with the same bytes, stopped as the device is let go
// of (a halt, a failed start), and no buffer once the owner halted in its event.
TEST_F(AudioInTest, ObserversHearTheStartEveryBufferAfterTheHandlerAndTheStop) {
  std::vector<std::string> heard;
  QObject::connect(In, &TAudioIO::StreamStarted, [&] { heard.push_back("started"); });
  QObject::connect(In, &TAudioIO::StreamStopped, [&] { heard.push_back("stopped"); });
  QObject::connect(In, &TAudioIn::BufferFilled, [&](const void* buffer, int32_t size) {
    EXPECT_FALSE(buffers.empty());
    if (!buffers.empty()) {
      EXPECT_EQ(buffer, buffers.back()) << "after the handler, same buffer";
    }
    EXPECT_EQ(size, kBytes);
    heard.push_back("buffer");
  });
  InstallOwner();
  ASSERT_TRUE(In->Launch(&In));
  Run(2);
  In->HaltNow();
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "buffer", "buffer", "stopped"}));

  // Halted from inside the handler: observers do not get that buffer.
  heard.clear();
  ASSERT_TRUE(In->Launch(&In));
  onBuffer = [this](std::size_t) { In->HaltNow(); };
  Run(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "stopped"}));

  // A start that fails after the device opened lets it go: stopped, not started.
  heard.clear();
  onBuffer = nullptr;
  wave::fault::FailNext(Op::InStart, wave::MMSYSERR_NOMEM);
  EXPECT_FALSE(In->Launch(&In));
  EXPECT_EQ(heard, (std::vector<std::string>{"stopped"}));
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Playback and recording together through the sound server: clicks played one
// per buffer on device 0 come back from the null sink's monitor at a constant
// index, none lost or repeated.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <string>

#include "RoundTripSupport.h"
#include "platform/wave/Wave.h"
#include "tests/support/PulseServer.h"

namespace {

using namespace roundtrip;

// ---- Through the sound server ------------------------------------------------------

TEST(PortAudioRoundTrip, FiftyClicksComeBackAtAConstantIndexNoneLostOrRepeated) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::PortAudio));
  TAudioIn* In = new TAudioIn(nullptr);
  TAudioOut* Out = new TAudioOut(nullptr);
  Configure(In);
  Configure(Out);
  Recording recording;
  In->SetOnBufferFilled(RecordInto(&recording));
  uint32_t sequence = 0;
  Out->SetOnFillBuffer([&sequence](void* buffer, int32_t& size) {
    WriteClick(buffer, size, sequence++);
    return true;
  });
  const auto cleanUp = [&] {
    In->HaltNow();
    Out->HaltNow();
    DeliverDue();
    delete Out;
    delete In;
    DeliverDue();
  };
  if (!In->Launch(&In)) {
    const std::string why = In->FailureText;
    cleanUp();
    FAIL() << "recording failed: " << why;
  }
  if (!Out->Launch(&Out)) {
    const std::string why = Out->FailureText;
    cleanUp();
    FAIL() << "playback failed: " << why;
  }

  // Clicks found so far: position in the recording and the sequence number.
  struct Click {
    std::size_t at;
    uint32_t sequence;
  };
  std::vector<Click> clicks;
  std::size_t scanned = 0;
  const auto scan = [&] {
    const std::vector<int16_t>& l = recording.left;
    const std::vector<int16_t>& r = recording.right;
    const std::size_t need = 64 + 8 * 15 + 1;
    while (scanned + need < l.size()) {
      const std::size_t i = scanned++;
      if (l[i] > 16000 && l[i + 2] < -16000 && (i == 0 || l[i - 1] < 8000)) {
        uint32_t value = 0;
        for (int bit = 0; bit < 16; ++bit) {
          if (r[i + 64 + 8 * bit] > 0) value |= 1u << bit;
        }
        clicks.push_back({i, value});
      }
    }
  };

  // The first stream after an idle sink can stall for a while.
  QElapsedTimer timer;
  timer.start();
  while (clicks.size() < 55 && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    scan();
  }
  cleanUp();
  ASSERT_GE(clicks.size(), 51u) << "recorded " << recording.buffers << " buffers in "
                                << timer.elapsed() << " ms";
  EXPECT_EQ(recording.badSizes, 0);
  // The clicks of 50 consecutive buffers, from the second one found on (the
  // first may come from a stream that was still settling).
  const std::size_t first = 1;
  for (std::size_t k = first + 1; k < first + 51 && k < clicks.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(clicks[k].at - clicks[k - 1].at, static_cast<std::size_t>(kFrames));
    EXPECT_EQ(clicks[k].sequence, clicks[k - 1].sequence + 1);
    EXPECT_EQ(clicks[k].at % kFrames, clicks[first].at % kFrames);
  }
}

}  // namespace

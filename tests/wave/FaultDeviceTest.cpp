// SPDX-License-Identifier: GPL-3.0-or-later
// The fault-injecting device: each operation fails on request, and a vanished
// device gives its buffers back and refuses everything but close.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "WaveTestSupport.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Fault.h"
#include "platform/wave/Wave.h"

namespace wave {
namespace {

using test::BufferSet;
using test::Receiver;

class FaultDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SelectBackend(Backend::Fault));
    EXPECT_EQ(bench::CurrentClockMode(), bench::ClockMode::Manual);
    fault::Clear();
  }
  void TearDown() override {
    fault::Clear();
    if (out_) {
      waveOutReset(out_);
      waveOutClose(out_);
    }
    if (in_) {
      waveInReset(in_);
      waveInClose(in_);
    }
    QCoreApplication::sendPostedEvents();
    SelectBackend(Backend::Bench);
  }

  // Runs every operation once on fresh devices; returns the result of `op`.
  MMRESULT Run(fault::Op op) {
    const WAVEFORMATEX f = Pcm(2, 16, 44100);
    MMRESULT result = MMSYSERR_NOERROR;
    auto note = [&](fault::Op which, MMRESULT r) {
      if (which == op) result = r;
      return r;
    };
    out_ = nullptr;
    in_ = nullptr;
    if (note(fault::Op::OutOpen, waveOutOpen(&out_, 0, &f, &r_, 0, CALLBACK_WINDOW)) == 0) {
      if (note(fault::Op::OutPrepare, waveOutPrepareHeader(out_, play_[0], kWaveHdrSize)) == 0) {
        note(fault::Op::OutWrite, waveOutWrite(out_, play_[0], kWaveHdrSize));
      }
    } else {
      out_ = nullptr;
    }
    if (note(fault::Op::InOpen, waveInOpen(&in_, 0, &f, &r_, 0, CALLBACK_WINDOW)) == 0) {
      if (note(fault::Op::InPrepare, waveInPrepareHeader(in_, rec_[0], kWaveHdrSize)) == 0) {
        note(fault::Op::InStart, waveInStart(in_));
        note(fault::Op::InAddBuffer, waveInAddBuffer(in_, rec_[0], kWaveHdrSize));
      }
    } else {
      in_ = nullptr;
    }
    return result;
  }

  void CloseBoth() {
    if (out_) {
      waveOutReset(out_);
      EXPECT_EQ(waveOutClose(out_), 0u);
      out_ = nullptr;
    }
    if (in_) {
      waveInReset(in_);
      EXPECT_EQ(waveInClose(in_), 0u);
      in_ = nullptr;
    }
    QCoreApplication::sendPostedEvents();
  }

  Receiver r_;
  BufferSet play_{1, 1024 * 4};
  BufferSet rec_{1, 1024 * 4};
  HWAVEOUT out_ = nullptr;
  HWAVEIN in_ = nullptr;
};

TEST_F(FaultDevice, EachOperationFailsOnRequestOnceAfterTheSkippedCalls) {
  const fault::Op ops[] = {fault::Op::OutOpen,    fault::Op::OutPrepare, fault::Op::OutWrite,
                           fault::Op::InOpen,     fault::Op::InPrepare,  fault::Op::InStart,
                           fault::Op::InAddBuffer};
  const MMRESULT codes[] = {MMSYSERR_ALLOCATED, MMSYSERR_NOMEM,   MMSYSERR_ERROR,
                            MMSYSERR_NODRIVER,  WAVERR_BADFORMAT, MMSYSERR_INVALPARAM,
                            MMSYSERR_NOMEM};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    fault::Clear();
    fault::FailNext(ops[i], codes[i], 1);
    EXPECT_EQ(Run(ops[i]), MMSYSERR_NOERROR) << "the first call is skipped";
    CloseBoth();
    EXPECT_EQ(Run(ops[i]), codes[i]);
    EXPECT_EQ(fault::Calls(ops[i]), 2);
    CloseBoth();
    EXPECT_EQ(Run(ops[i]), MMSYSERR_NOERROR) << "only once";
    CloseBoth();
  }
}

TEST_F(FaultDevice, AFailedOpenLeavesNothingOpenAndPostsNothing) {
  fault::FailNext(fault::Op::OutOpen, MMSYSERR_ALLOCATED);
  HWAVEOUT h = nullptr;
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  EXPECT_EQ(waveOutOpen(&h, 0, &f, &r_, 0, CALLBACK_WINDOW), MMSYSERR_ALLOCATED);
  EXPECT_EQ(h, nullptr);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(r_.notes.empty());
  EXPECT_TRUE(SelectBackend(Backend::Fault)) << "no device is open";
}

TEST_F(FaultDevice, FailAlwaysHoldsUntilClear) {
  fault::FailAlways(fault::Op::InStart, MMSYSERR_ERROR);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Run(fault::Op::InStart), MMSYSERR_ERROR);
    CloseBoth();
  }
  EXPECT_EQ(fault::Calls(fault::Op::InStart), 3);
  fault::Clear();
  EXPECT_EQ(fault::Calls(fault::Op::InStart), 0);
  EXPECT_EQ(Run(fault::Op::InStart), MMSYSERR_NOERROR);
}

// The wrapper sees only what the common layer lets through: a call refused
// there neither counts nor uses up a planned failure.
TEST_F(FaultDevice, PlannedFailuresComeAfterTheCommonChecks) {
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  fault::FailNext(fault::Op::OutOpen, MMSYSERR_ALLOCATED);
  WAVEFORMATEX bad = f;
  bad.nBlockAlign = 3;
  EXPECT_EQ(waveOutOpen(&out_, 0, &bad, &r_, 0, CALLBACK_WINDOW), WAVERR_BADFORMAT);
  EXPECT_EQ(fault::Calls(fault::Op::OutOpen), 0);
  EXPECT_EQ(waveOutOpen(&out_, 0, &f, &r_, 0, CALLBACK_WINDOW), MMSYSERR_ALLOCATED);
  out_ = nullptr;
  ASSERT_EQ(waveOutOpen(&out_, 0, &f, &r_, 0, CALLBACK_WINDOW), 0u);

  fault::FailNext(fault::Op::OutWrite, MMSYSERR_NOMEM);
  EXPECT_EQ(waveOutWrite(nullptr, play_[0], kWaveHdrSize), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutWrite(out_, play_[0], kWaveHdrSize), WAVERR_UNPREPARED);
  EXPECT_EQ(fault::Calls(fault::Op::OutWrite), 0);
  ASSERT_EQ(waveOutPrepareHeader(out_, play_[0], kWaveHdrSize), 0u);
  EXPECT_EQ(waveOutWrite(out_, play_[0], kWaveHdrSize), MMSYSERR_NOMEM);
  EXPECT_EQ(play_[0]->dwFlags & WHDR_INQUEUE, 0u) << "a refused buffer is not queued";
  EXPECT_EQ(waveOutWrite(out_, play_[0], kWaveHdrSize), 0u);
  EXPECT_EQ(fault::Calls(fault::Op::OutWrite), 2);
}

TEST_F(FaultDevice, VanishedDeviceReturnsItsBuffersAndRefusesAllButClose) {
  const WAVEFORMATEX f = Pcm(2, 16, 44100);
  ASSERT_EQ(waveOutOpen(&out_, 0, &f, &r_, 0, CALLBACK_WINDOW), 0u);
  ASSERT_EQ(waveInOpen(&in_, 0, &f, &r_, 0, CALLBACK_WINDOW), 0u);
  BufferSet play(3, 1024 * 4), rec(3, 1024 * 4);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(waveOutPrepareHeader(out_, play[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveOutWrite(out_, play[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInPrepareHeader(in_, rec[i], kWaveHdrSize), 0u);
    ASSERT_EQ(waveInAddBuffer(in_, rec[i], kWaveHdrSize), 0u);
  }
  ASSERT_EQ(waveInStart(in_), 0u);
  bench::Advance(1500);
  fault::Vanish();
  bench::Advance(1024);
  EXPECT_EQ(r_.Count(MM_WOM_DONE), 3);
  EXPECT_EQ(r_.Count(MM_WIM_DATA), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(play[i]->dwFlags & WHDR_INQUEUE, 0u);
    EXPECT_EQ(rec[i]->dwFlags & WHDR_INQUEUE, 0u);
  }
  EXPECT_EQ(waveOutWrite(out_, play[0], kWaveHdrSize), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveOutPrepareHeader(out_, play[0], kWaveHdrSize), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveOutPause(out_), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveOutReset(out_), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveInAddBuffer(in_, rec[0], kWaveHdrSize), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveInStart(in_), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveInReset(in_), MMSYSERR_DEVICEGONE);
  EXPECT_EQ(waveOutClose(out_), 0u);
  EXPECT_EQ(waveInClose(in_), 0u);
  out_ = nullptr;
  in_ = nullptr;
  QCoreApplication::sendPostedEvents();
  ASSERT_GE(r_.notes.size(), 2u);
  EXPECT_EQ(r_.notes[r_.notes.size() - 2].message, MM_WOM_CLOSE);
  EXPECT_EQ(r_.notes.back().message, MM_WIM_CLOSE);
}

// The fault device runs the bench on the manual clock while it is selected,
// whatever clock the bench was given; the bench's own choice comes back after.
TEST(FaultDeviceClock, IsManualWhileSelected) {
  ASSERT_TRUE(SelectBackend(Backend::Bench));
  const bench::ClockMode before = bench::CurrentClockMode();
  bench::SetClockMode(bench::ClockMode::RealTime);
  ASSERT_TRUE(SelectBackend(Backend::Fault));
  EXPECT_EQ(bench::CurrentClockMode(), bench::ClockMode::Manual);
  bench::SetClockMode(bench::ClockMode::RealTime);
  EXPECT_EQ(bench::CurrentClockMode(), bench::ClockMode::Manual);
  ASSERT_TRUE(SelectBackend(Backend::Bench));
  EXPECT_EQ(bench::CurrentClockMode(), bench::ClockMode::RealTime);
  bench::SetClockMode(before);
}

}  // namespace
}  // namespace wave

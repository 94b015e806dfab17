// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement run on the fault device over the bench's manual clock: what it
// says through its signals when it starts, reads a buffer, stops or fails, with
// streams of its own and with streams owned elsewhere, and its raw recording.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/run/AudioBackend.h"
#include "app/run/MeasurementRun.h"
#include "app/run/StreamFormat.h"
#include "platform/soundfile/SoundFile.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Fault.h"
#include "platform/wave/Wave.h"

namespace {

using wave::fault::Op;

// Everything the run said, in order.
struct Heard {
  std::vector<std::string> events;  // "started", "buffer", "stopped:<failure>"
  std::vector<measure::Verdict> verdicts;
  int startedRate = 0;

  // Build it before Start, which emits Started before it returns. The handlers write through this,
  // so a Heard must stay where it was built while the run can still signal.
  explicit Heard(MeasurementRun& run) {
    QObject::connect(&run, &MeasurementRun::Started, &run, [this](int rate, int) {
      events.push_back("started");
      startedRate = rate;
    });
    QObject::connect(&run, &MeasurementRun::BufferAnalysed, &run,
                     [this](const measure::ClickReading& reading, const int16_t*, int64_t frames) {
                       events.push_back("buffer");
                       verdicts.push_back(reading.verdict);
                       // Every buffer must be a full one; the tests rely on this when they turn a
                       // count of buffers into frames.
                       EXPECT_EQ(frames, kStreamBufferFrames);
                     });
    QObject::connect(&run, &MeasurementRun::Stopped, &run, [this](const QString& failure) {
      // A stop without a failure gives exactly "stopped:". Count compares whole strings, so
      // Count("stopped:") leaves out the stops that carry a reason.
      events.push_back("stopped:" + failure.toStdString());
    });
  }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

class RunOnTheBench : public testing::Test {
 protected:
  // Backend, faults and bench settings are shared by all tests in the process, so each test starts
  // by setting them afresh.
  void SetUp() override {
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
    wave::fault::Clear();
    wave::bench::Configure(wave::bench::Settings());
  }
  void TearDown() override {
    // The test's local objects are gone by now; whatever they left for deferred deletion goes
    // before the faults are cleared.
    Pump();
    wave::fault::Clear();
  }
  // Moves the manual clock by whole buffers, counted in frames. No real time passes, and the
  // buffers have been signalled when it returns.
  static void Record(int buffers) { wave::bench::Advance(int64_t(buffers) * kStreamBufferFrames); }
  static void Pump() {
    wave::bench::Advance(0);
    // No event loop runs in these tests, so objects given to deleteLater would stay until this
    // call deletes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(RunOnTheBench, ItsOwnStreamsMeasureTheRoomsExactDelayAndStopWhenAsked) {
  MeasurementRun run;
  Heard heard(run);
  std::string why;
  ASSERT_TRUE(run.Start(0, 0, &why)) << why;
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(heard.events, std::vector<std::string>{"started"});
  EXPECT_EQ(heard.startedRate, kStreamFrameRate);
  Record(12);
  // Of 12 buffers' time, one may still be under way, so 11 are enough.
  EXPECT_GE(heard.Count("buffer"), 11);
  EXPECT_EQ(run.Buffers(), heard.Count("buffer"));
  const measure::Summary& delay = run.Summary().delay;
  ASSERT_TRUE(delay.valid);
  // At 343 m/s, 0.0005 ms is about 0.17 mm of path.
  EXPECT_NEAR(delay.mean, BenchDelayMs(kStreamFrameRate), 0.0005) << "within half a microsecond";

  run.Stop();
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(heard.events.back(), "stopped:") << "stopped by its owner, no failure";
  // Taken once Stop has returned, so that any buffer read during the three buffers' time that
  // follows would show.
  const int buffers = heard.Count("buffer");
  Record(3);
  EXPECT_EQ(heard.Count("buffer"), buffers) << "nothing read after the stop";
  EXPECT_EQ(heard.Count("stopped:"), 1);
}

struct FailedStart {
  const char* name;
  Op op;
  const char* why;  // the start of the reason
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the fixture's.
class FailedStarts : public RunOnTheBench, public testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStarts, SayWhyAndAreNoRun) {
  // Set after SetUp has cleared the faults and before Start, so that the run's own call meets it.
  wave::fault::FailNext(GetParam().op, wave::MMSYSERR_ALLOCATED);
  MeasurementRun run;
  Heard heard(run);
  std::string why;
  EXPECT_FALSE(run.Start(0, 0, &why));
  // rfind from position 0 can match only at the very beginning, which makes this a test for a
  // prefix; the rest of the reason is left open.
  EXPECT_EQ(why.rfind(GetParam().why, 0), 0u) << why;
  EXPECT_FALSE(run.Running());
  Pump();
  // Recording that started before playback failed is a run that ended at once.
  for (const std::string& event : heard.events) EXPECT_NE(event, "buffer");
  // Holds for no run at all (0 and 0) and for one that ended at once (1 and 1). Such a stop
  // carries no failure text, as the reason is given through why.
  EXPECT_EQ(heard.Count("started"), heard.Count("stopped:"));
  // When playback fails, the recording is already open and has to be closed again.
  EXPECT_FALSE(run.Input().IsOpen);
  EXPECT_FALSE(run.Output().IsOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedStarts,
    testing::Values(FailedStart{"Recording", Op::InOpen, "the recording could not start"},
                    FailedStart{"RecordingStart", Op::InStart, "the recording could not start"},
                    FailedStart{"Playback", Op::OutOpen, "the click could not be played"}),
    [](const testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

TEST_F(RunOnTheBench, ADeviceThatVanishesStopsTheRunWithTheReason) {
  MeasurementRun run;
  Heard heard(run);
  ASSERT_TRUE(run.Start(0, 0, nullptr));
  Record(3);
  wave::fault::Vanish();
  // The loss need not be noticed at once: two more buffers' time and a Pump pass before the run is
  // looked at.
  Record(2);
  Pump();
  EXPECT_FALSE(run.Running());
  ASSERT_FALSE(heard.events.empty());
  EXPECT_EQ(heard.events.back().rfind("stopped:Wave input device lost", 0), 0u)
      << heard.events.back();
}

TEST_F(RunOnTheBench, StreamsOwnedElsewhereAreObservedAndEachStartIsANewRun) {
  // Parent of both streams, which deletes them. It is declared before the run and so destroyed
  // after it, and the run never outlives the streams it observes.
  QObject owner;
  auto* out = new TAudioOut(&owner);
  auto* in = new TAudioIn(&owner);
  // The casts give both pointers one type, which the braced list needs. The format is the run's
  // own, since Heard expects kStreamBufferFrames in every buffer.
  for (TAudioIO* stream : {static_cast<TAudioIO*>(out), static_cast<TAudioIO*>(in)}) {
    stream->SetBufferSize(kStreamBufferBytes);
    stream->SetFrameRate(kStreamFrameRate);
    stream->SetStereo(true);
  }
  out->SetOnFillBuffer([](void*, int32_t&) { return true; });
  int handled = 0;
  // Counts the owner's buffers. Had the run put its own handler in place of this one, handled
  // would stay 0, which the EXPECT_GT below would catch.
  in->SetOnBufferFilled([&](void*, int32_t&) { return ++handled, true; });
  MeasurementRun run(*out, *in);
  Heard heard(run);
  EXPECT_FALSE(run.Start(0, 0, nullptr)) << "the owner starts its streams";

  ASSERT_TRUE(in->Launch(&in));
  ASSERT_TRUE(out->Launch(&out));
  Record(4);
  EXPECT_EQ(run.Buffers(), handled) << "every buffer the owner handled, and only those";
  EXPECT_GT(handled, 0);
  in->HaltNow();
  out->HaltNow();
  EXPECT_EQ(heard.events.back(), "stopped:");

  ASSERT_TRUE(in->Launch(&in));
  // Checked before the clock moves, so the summary must have been emptied by the launch itself and
  // not by the first new buffer.
  EXPECT_EQ(run.Summary().buffers, 0) << "a new start is a new run";
  EXPECT_EQ(heard.Count("started"), 2);
  in->HaltNow();
}

TEST_F(RunOnTheBench, TheRawRecordingHoldsTheRunsBuffersAndEndsWithIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("run.wav").toStdString();
  MeasurementRun run;
  ASSERT_TRUE(run.Start(0, 0, nullptr));
  std::string error;
  // Started after the run, whose sample rate it needs. The clock stands still in between, so no
  // buffer is missed and the file's frames can be held against all of the run's buffers.
  ASSERT_TRUE(run.Recording().Start(path, run.SampleRate(), &error)) << error;
  Record(5);
  const int64_t buffers = run.Buffers();
  run.Stop();
  // Only the run was stopped; that alone must end the recording, so that the file can be read back
  // below.
  EXPECT_FALSE(run.Recording().Active());
  EXPECT_EQ(run.Recording().FramesWritten(), buffers * kStreamBufferFrames);
  const soundfile::ReadResult read = soundfile::ReadRecording(path);
  ASSERT_TRUE(read.Ok()) << read.message;
  EXPECT_EQ(read.recording.Frames(), buffers * kStreamBufferFrames);
  EXPECT_EQ(read.recording.sampleRate, kStreamFrameRate);
}

}  // namespace

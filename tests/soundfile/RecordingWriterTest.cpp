// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the raw recording: every fed frame in the file in order, a header
// that is right after Stop and while recording (a killed program leaves a
// readable file), and failures (paths that cannot be written, a full disk, a
// disk that does not keep up, the WAV size limit) reported while the feeding
// side goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QProcess>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "ChildProcess.h"
#include "RecordingPattern.h"
#include "SoundFileTestSupport.h"
#include "platform/soundfile/RecordingWriter.h"
#include "platform/soundfile/SoundFile.h"

namespace soundfile {
namespace {

using test::FeedSizes;
using test::PatternFrames;
using test::PatternSample;
using test::ReadBytes;
using test::TempDir;

// Feeds a known pattern to a RecordingWriter and compares the counters in Status, the bytes of the
// WAV file and the samples read back through libsndfile or ReadRecording. FeedPattern takes the
// frame to start at and returns the number fed, so tests can chain calls without a gap in the
// pattern. A writing thread works behind Write, so a test calls Stop, lets the destructor run or
// polls with WaitUntilHandled before it looks at the file. Small WriterLimits, a lowered file-size
// limit and a helper process bring about the failures and the kill.
constexpr int kRate = 44100;

// Feeds `buffers` buffers of the pattern, cycling through the feed sizes, from
// frame `first` on; returns the frames fed.
int64_t FeedPattern(RecordingWriter& writer, int64_t first, int buffers, int channels = 2) {
  int64_t fed = 0;
  for (int i = 0; i < buffers; ++i) {
    // The cycle begins at 4096 again on each call, not where the last call ended. One round of the
    // nine sizes is 15680 frames, so 10 buffers feed 15680 + 4096 = 19776.
    const int64_t frames = FeedSizes()[static_cast<size_t>(i) % FeedSizes().size()];
    const auto samples = PatternFrames(first + fed, frames, channels);
    writer.Write(samples.data(), static_cast<size_t>(frames));
    fed += frames;
  }
  return fed;
}

// Polls until the writing thread has dealt with `frames` frames (written or
// dropped); false if that takes absurdly long.
bool WaitUntilHandled(const RecordingWriter& writer, int64_t frames) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const WriterStatus s = writer.Status();
    // A failed writer drops frames instead of writing them, so waiting for framesWritten alone
    // would run into the deadline.
    if (s.framesWritten + s.framesDropped >= frames) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The file's 16-bit samples through libsndfile, with its header in `info`.
std::vector<int16_t> ReadShorts(const std::string& path, SF_INFO* info) {
  *info = SF_INFO{};
  // libsndfile expects the format field to be 0 when it opens a file for reading, hence the
  // cleared info.
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, info);
  if (!file) {
    // There is no handle to ask after a failed open; nullptr gives libsndfile's last error without
    // one.
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return {};
  }
  std::vector<int16_t> samples(static_cast<size_t>(info->frames * info->channels));
  EXPECT_EQ(sf_readf_short(file, samples.data(), info->frames), info->frames);
  sf_close(file);
  return samples;
}

// The recording read for analysis holds the pattern from its first frame on.
void ExpectPatternRecording(const ReadResult& result, int64_t frames) {
  // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
  // statement. The frame count has to match before the loop may index left and right.
  ASSERT_TRUE(result.Ok()) << result.message;
  ASSERT_EQ(result.recording.Frames(), frames);
  EXPECT_EQ(result.recording.sampleRate, kRate);
  for (int64_t i = 0; i < frames; ++i) {
    const auto at = static_cast<size_t>(i);
    // Exact comparison is right here: a 16-bit value fits a float's mantissa and dividing by a
    // power of two loses nothing. Frame 0 gives 17 / 32768 on the left; on the right 104746 wraps
    // to -26326, so -26326 / 32768.
    ASSERT_EQ(result.recording.left[at], PatternSample(i, 0) / 32768.0f) << "frame " << i;
    ASSERT_EQ(result.recording.right[at], PatternSample(i, 1) / 32768.0f) << "frame " << i;
  }
}

// Copies four bytes in the machine's own order, which matches the file's on a little-endian host.
// The caller makes sure that offset + 4 bytes exist; memcpy puts no alignment demand on the
// offset.
uint32_t Le32At(const std::vector<char>& bytes, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// ---- Every frame, in order -------------------------------------------------------------

struct Layout {
  int rate;
  int channels;
};

// GoogleTest prints the parameter of a failed case with this. It is found through Layout's
// namespace, so the two must stay together.
std::ostream& operator<<(std::ostream& out, const Layout& l) {
  return out << l.rate << "Hz" << l.channels << "ch";
}

class WritesEveryFrame : public ::testing::TestWithParam<Layout> {};

TEST_P(WritesEveryFrame, InOrderAcrossBuffersOfAnySize) {
  const Layout layout = GetParam();
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  RecordingWriter writer;
  ASSERT_TRUE(writer.Open(path, layout.rate, layout.channels)) << writer.Status().error;
  // 120 buffers are 13 rounds of the sizes and three more buffers: 13 * 15680 + 8192 = 212032
  // frames.
  const int64_t fed = FeedPattern(writer, 0, 120, layout.channels);
  writer.Stop();

  const WriterStatus s = writer.Status();
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(s.failed);
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.framesFed, fed);
  EXPECT_EQ(s.framesWritten, fed);
  EXPECT_EQ(s.framesDropped, 0);
  SF_INFO info;
  const auto samples = ReadShorts(path, &info);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.samplerate, layout.rate);
  EXPECT_EQ(info.channels, layout.channels);
  EXPECT_EQ(info.frames, fed);
  // Vector equality compares the lengths too, so missing or extra samples fail as well as wrong
  // ones.
  EXPECT_TRUE(samples == PatternFrames(0, fed, layout.channels));
}

INSTANTIATE_TEST_SUITE_P(Layouts, WritesEveryFrame,
                         ::testing::Values(Layout{44100, 2}, Layout{48000, 2}, Layout{96000, 2},
                                           Layout{44100, 1}, Layout{22050, 4}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite; the first layout becomes 44100Hz2Channels.
                           return std::to_string(info.param.rate) + "Hz" +
                                  std::to_string(info.param.channels) + "Channels";
                         });

TEST(RecordingWriter, HeaderCountsEveryByteAfterStop) {
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  RecordingWriter writer;
  ASSERT_TRUE(writer.Open(path, kRate, 2));
  const int64_t fed = FeedPattern(writer, 0, 31);
  writer.Stop();

  const auto bytes = ReadBytes(path);
  const auto dataBytes = static_cast<uint32_t>(fed * 4);
  // A plain PCM header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk, 8 for the
  // data chunk's head. With 31 buffers, 55239 frames make 220956 data bytes and a file of 221000.
  // Stopping here on a mismatch also keeps the reads below inside the bytes.
  ASSERT_EQ(bytes.size(), 44 + size_t{dataBytes});
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: 221000 - 8 = 220992.
  EXPECT_EQ(Le32At(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.data() + 36, 4), "data");
  EXPECT_EQ(Le32At(bytes, 40), dataBytes);
  ExpectPatternRecording(ReadRecording(path), fed);
}

// What a killed program would leave behind, looked at while the writer runs.
TEST(RecordingWriter, FileReadsWithEveryWrittenFrameWhileRecording) {
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  RecordingWriter writer;
  ASSERT_TRUE(writer.Open(path, kRate, 2));
  int64_t fed = 0;
  for (int round = 0; round < 3; ++round) {
    fed += FeedPattern(writer, fed, 10);
    // Without this wait the file could lack frames that are still queued. No Stop comes before the
    // read, so the header has to count the new frames while the file is still open for writing.
    ASSERT_TRUE(WaitUntilHandled(writer, fed));
    ExpectPatternRecording(ReadRecording(path), fed);
  }
  writer.Stop();
}

TEST(RecordingWriter, KilledRecordingKeepsEveryFrameItReportedWritten) {
  TempDir dir;
  const std::string path = dir.File("killed.wav");
  QProcess child;
  child.start(QStringLiteral(ZERDAK_SOUNDFILE_CHILD), {"record", QString::fromStdString(path)});
  ASSERT_TRUE(child.waitForStarted(10000));
  // Many buffers go by before the kill: the child needs 113 of them to feed this many frames, with
  // a pause of a millisecond after each.
  constexpr int64_t kFramesBeforeKill = 200000;
  int64_t written = 0;
  std::string pending;
  // The wait also ends with false when the child exits or stays silent for ten seconds; the check
  // of `written` after the loop then fails and shows the child's error output.
  while (written < kFramesBeforeKill && child.waitForReadyRead(10000)) {
    pending += child.readAllStandardOutput().toStdString();
    // A read from the pipe can end in the middle of a line. Complete lines are taken off the front
    // and the rest stays in `pending` for the next read.
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      ASSERT_EQ(pending.rfind("written ", 0), 0u) << pending;
      // The prefix "written " is 8 characters long, so the number runs from there to the line's
      // end.
      written = std::stoll(pending.substr(8, end - 8));
    }
  }
  // On Linux this is SIGKILL, so neither Stop nor the writer's destructor gets to run in the
  // child.
  child.kill();
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  ASSERT_GE(written, kFramesBeforeKill) << child.readAllStandardError().toStdString();

  const ReadResult result = ReadRecording(path);
  ASSERT_TRUE(result.Ok()) << result.message;
  // The child may have written more between its last report and the kill, so the count can be
  // higher, and the pattern is checked over the frames really found.
  EXPECT_GE(result.recording.Frames(), written);
  ExpectPatternRecording(result, result.recording.Frames());
}

// ---- Owner's calls at any time -------------------------------------------------------------

TEST(RecordingWriter, DestructorFinishesTheFile) {
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  int64_t fed = 0;
  {
    // The inner scope ends the writer without a Stop, and before the file is read.
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, kRate, 2));
    fed = FeedPattern(writer, 0, 40);
  }
  ExpectPatternRecording(ReadRecording(path), fed);
}

TEST(RecordingWriter, WritesOutsideARecordingAreIgnored) {
  TempDir dir;
  RecordingWriter writer;
  FeedPattern(writer, 0, 3);
  EXPECT_EQ(writer.Status().framesFed, 0);
  ASSERT_TRUE(writer.Open(dir.File("rec.wav"), kRate, 2));
  const int64_t fed = FeedPattern(writer, 0, 3);
  writer.Stop();
  FeedPattern(writer, fed, 3);
  // A second Stop must leave the counters and the file as they were.
  writer.Stop();
  const WriterStatus s = writer.Status();
  EXPECT_EQ(s.framesFed, fed);
  EXPECT_EQ(s.framesWritten, fed);
  ExpectPatternRecording(ReadRecording(dir.File("rec.wav")), fed);
}

TEST(RecordingWriter, SecondOpenWhileRecordingIsRefusedAndChangesNothing) {
  TempDir dir;
  RecordingWriter writer;
  ASSERT_TRUE(writer.Open(dir.File("first.wav"), kRate, 2));
  const int64_t before = FeedPattern(writer, 0, 5);
  // Unlike the refusals in RefusesToOpen, this one must not set `failed`, since the status belongs
  // to the recording that is still running. The second path must not even be created.
  EXPECT_FALSE(writer.Open(dir.File("second.wav"), kRate, 2));
  const int64_t fed = before + FeedPattern(writer, before, 5);
  const WriterStatus s = writer.Status();
  EXPECT_TRUE(s.open);
  EXPECT_FALSE(s.failed);
  EXPECT_EQ(s.framesFed, fed);
  writer.Stop();
  ExpectPatternRecording(ReadRecording(dir.File("first.wav")), fed);
  EXPECT_EQ(ReadRecording(dir.File("second.wav")).error, ReadError::Missing);
}

TEST(RecordingWriter, OpenAfterStopStartsAFreshRecording) {
  TempDir dir;
  // With no bytes allowed to wait, the first buffer already ends the recording. The limit holds
  // for the second recording too, which stays unfailed because nothing is fed to it.
  RecordingWriter writer(WriterLimits{0});
  ASSERT_TRUE(writer.Open(dir.File("failed.wav"), kRate, 2));
  FeedPattern(writer, 0, 2);
  writer.Stop();
  ASSERT_TRUE(writer.Status().failed);

  ASSERT_TRUE(writer.Open(dir.File("again.wav"), kRate, 2));
  const WriterStatus fresh = writer.Status();
  EXPECT_TRUE(fresh.open);
  EXPECT_FALSE(fresh.failed);
  EXPECT_EQ(fresh.error, "");
  EXPECT_EQ(fresh.framesFed, 0);
  EXPECT_EQ(fresh.framesDropped, 0);
  EXPECT_FALSE(writer.Failed());
  writer.Stop();
}

// ---- Failures -----------------------------------------------------------------------------

struct Unwritable {
  const char* name;
  // A function rather than a string, because the cases are built before any test has made its
  // TempDir.
  std::function<std::string(const TempDir&)> path;
  int rate;
  int channels;
  const char* error;  // with %s for the path
};

std::ostream& operator<<(std::ostream& out, const Unwritable& u) {
  return out << u.name;
}

class RefusesToOpen : public ::testing::TestWithParam<Unwritable> {};

TEST_P(RefusesToOpen, WithAnEnglishReason) {
  const Unwritable& u = GetParam();
  TempDir dir;
  const std::string path = u.path(dir);
  RecordingWriter writer;
  EXPECT_FALSE(writer.Open(path, u.rate, u.channels));
  const WriterStatus s = writer.Status();
  EXPECT_FALSE(s.open);
  EXPECT_TRUE(s.failed);
  EXPECT_TRUE(writer.Failed());
  char expected[512];
  // The cases about channels and rate have no %s; snprintf ignores the path then.
  std::snprintf(expected, sizeof expected, u.error, path.c_str());
  EXPECT_EQ(s.error, expected);
  // After a refused Open there is no recording, so these frames are not even counted as fed. After
  // a failure during recording they would count as fed and dropped.
  FeedPattern(writer, 0, 2);
  EXPECT_EQ(writer.Status().framesFed, 0);
  writer.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusesToOpen,
    ::testing::Values(Unwritable{"MissingFolder",
                                 [](const TempDir& d) { return d.File("no/rec.wav"); }, kRate, 2,
                                 "cannot create '%s': No such file or directory"},
                      Unwritable{"Folder", [](const TempDir& d) { return d.Path(); }, kRate, 2,
                                 "cannot create '%s': Is a directory"},
                      Unwritable{"FullDevice",
                                 [](const TempDir&) { return std::string("/dev/full"); }, kRate, 2,
                                 "cannot write '%s': No space left on device"},
                      Unwritable{"NoChannels", [](const TempDir& d) { return d.File("rec.wav"); },
                                 kRate, 0, "cannot record 0 channels at 44100 Hz"},
                      Unwritable{"NoRate", [](const TempDir& d) { return d.File("rec.wav"); }, 0, 2,
                                 "cannot record 2 channels at 0 Hz"}),
    [](const auto& info) { return std::string(info.param.name); });

// Root writes into any folder, so the helper tries as "nobody".
TEST(RecordingWriter, ReadOnlyFolderIsRefused) {
  TempDir dir;
  // Mode 0555 lets everybody list and enter the folder but nobody create files in it. TempDir's
  // destructor gives the owner write permission back before removing it.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  const std::string path = dir.File("rec.wav");
  const test::ChildResult child = test::RunChild({"create", QString::fromStdString(path)});
  ASSERT_TRUE(child.finished);
  // The helper exits with 0 whether the recording was opened or refused; another code means that
  // it could not switch user or was called wrongly. The printed line tells the outcome.
  ASSERT_EQ(child.exitCode, 0) << child.err;
  EXPECT_EQ(child.out, "refused cannot create '" + path + "': Permission denied\n");
}

// Lowers this process's file-size limit, so that writes beyond it fail as on a
// full disk (with EFBIG instead of ENOSPC), and ignores the signal that would
// otherwise end the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Lowering just the soft limit lets the destructor raise it again without privileges. The
    // limit covers the whole process, so it reaches the writing thread too.
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &oldAction_);
  }
  ~FileSizeLimit() {
    // The limit goes back first, while SIGXFSZ is still ignored, so no write meets the low limit
    // with the old action in force.
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
  }

 private:
  rlimit old_{};
  struct sigaction oldAction_ {};
};

TEST(RecordingWriter, FullDiskIsReportedAndLaterBuffersAreDroppedAndCounted) {
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  constexpr int64_t kBuffer = 4096;
  constexpr int64_t kFramesThatFit = 10 * kBuffer + 100;
  const auto buffer = PatternFrames(0, kBuffer, 2);
  RecordingWriter writer;
  int64_t fed = 0;
  {
    // The header and 41060 frames of 4 bytes make 164284 bytes, so the eleventh buffer is cut
    // after its first 100 frames. The limit still holds during Stop and is lifted before the file
    // is read.
    FileSizeLimit limit(44 + kFramesThatFit * 4);
    ASSERT_TRUE(writer.Open(path, kRate, 2));
    // The measurement side: every buffer is taken at once, before and after the
    // disk is full.
    for (int i = 0; i < 40; ++i) {
      const auto samples = PatternFrames(fed, kBuffer, 2);
      writer.Write(samples.data(), kBuffer);
      fed += kBuffer;
    }
    ASSERT_TRUE(WaitUntilHandled(writer, fed));
    ASSERT_TRUE(writer.Failed());
    const int64_t droppedBefore = writer.Status().framesDropped;
    writer.Write(buffer.data(), kBuffer);
    fed += kBuffer;
    // No wait is needed: once the writer has failed, Write itself must count the buffer as
    // dropped.
    EXPECT_EQ(writer.Status().framesDropped, droppedBefore + kBuffer);
    writer.Stop();
  }
  const WriterStatus s = writer.Status();
  EXPECT_TRUE(s.failed);
  EXPECT_EQ(s.error, "writing '" + path + "' failed (File too large); the recording stops here");
  EXPECT_EQ(s.framesFed, fed);
  EXPECT_EQ(s.framesWritten, kFramesThatFit);
  // 41 buffers are 167936 frames, of which 167936 - 41060 = 126876 are dropped.
  EXPECT_EQ(s.framesDropped, fed - kFramesThatFit);
  ExpectPatternRecording(ReadRecording(path), kFramesThatFit);
}

TEST(RecordingWriter, DiskThatDoesNotKeepUpEndsTheRecordingAfterWhatWasQueued) {
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  // Ten stereo frames take 40 bytes and fit the limit; 4096 frames take 16384 and exceed it even
  // with an empty queue.
  RecordingWriter writer(WriterLimits{100});
  ASSERT_TRUE(writer.Open(path, kRate, 2));
  const auto small = PatternFrames(0, 10, 2);
  writer.Write(small.data(), 10);
  const auto large = PatternFrames(10, 4096, 2);
  writer.Write(large.data(), 4096);  // more than 100 bytes waiting, however fast the disk
  EXPECT_TRUE(writer.Failed());
  writer.Write(large.data(), 4096);
  writer.Stop();
  const WriterStatus s = writer.Status();
  // The amount waiting stands between the two checked parts of the message and is left out of the
  // comparison.
  EXPECT_EQ(s.error.rfind("the disk does not keep up with the recording: ", 0), 0u) << s.error;
  EXPECT_NE(s.error.find(" were waiting to be written to '" + path + "'"), std::string::npos);
  EXPECT_EQ(s.framesFed, 10 + 2 * 4096);
  EXPECT_EQ(s.framesWritten, 10);
  EXPECT_EQ(s.framesDropped, 2 * 4096);
  ExpectPatternRecording(ReadRecording(path), 10);
}

TEST(RecordingWriter, WavSizeLimitEndsTheRecordingAtTheLastFrameThatFits) {
  TempDir dir;
  const std::string path = dir.File("rec.wav");
  WriterLimits limits;
  // 4003 / 4 gives 1000 whole frames. The third buffer starts at frame 800, so 200 of its frames
  // are kept and 200 dropped, and the file never ends in part of a frame.
  limits.maxDataBytes = 1000 * 4 + 3;  // room for 1000 stereo frames and part of one
  RecordingWriter writer(limits);
  ASSERT_TRUE(writer.Open(path, kRate, 2));
  for (int64_t first = 0; first < 1200; first += 400) {
    const auto samples = PatternFrames(first, 400, 2);
    writer.Write(samples.data(), 400);
  }
  writer.Stop();
  const WriterStatus s = writer.Status();
  EXPECT_TRUE(s.failed);
  EXPECT_EQ(s.error, "'" + path +
                         "' has reached the largest size of a WAV file (3.9 KiB of sound); the "
                         "recording stops here");
  EXPECT_EQ(s.framesWritten, 1000);
  EXPECT_EQ(s.framesDropped, 200);
  ExpectPatternRecording(ReadRecording(path), 1000);
}

}  // namespace
}  // namespace soundfile

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading two-channel recordings: every format and rate back with its exact
// content, and every kind of unusable file with its error kind and sentence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "ChildProcess.h"
#include "SoundFileTestSupport.h"
#include "platform/soundfile/SoundFile.h"

namespace soundfile {
namespace {

using test::Channel;
using test::MakeSoundFile;
using test::MakeStereoWav;
using test::RandomSamples;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// ---- Files that read -------------------------------------------------------------

struct GoodFile {
  // Becomes the ending of the generated test name, so it must be unique in the list and consist of
  // letters, digits and underscores; GoogleTest rejects other names.
  const char* name;
  // A libsndfile container constant combined by OR with a sample-type constant.
  int format;
  int rate;
  int bits;  // significant bits of the samples written; 0: tones for a lossy format
  int64_t frames;
  const char* container;  // in the format name libsndfile gives
};

// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const GoodFile& f) {
  return out << f.name;
}

class ReadsBack : public ::testing::TestWithParam<GoodFile> {};

// Square root of the mean squared difference, summed in double so that thousands of small terms
// keep their precision. Differences of 0.3 and 0.4 give sqrt(0.25 / 2), about 0.354. b must be at
// least as long as a, and a must not be empty, since its size is the divisor.
float RmsDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += double(a[i] - b[i]) * (a[i] - b[i]);
  return static_cast<float>(std::sqrt(sum / double(a.size())));
}

// Writes known samples to a file with libsndfile, reads them back through ReadRecording and
// compares both channels with what was written.
TEST_P(ReadsBack, WithItsRateLengthAndSamples) {
  const GoodFile& f = GetParam();
  TempDir dir;
  const std::string path = dir.File("good");
  const bool lossy = f.bits == 0;
  // Lossy coding does not give back the written values, so those files hold tones that can be
  // compared within a tolerance. The other files hold random samples of the stated bit depth,
  // which must come back unchanged.
  const auto samples = lossy ? test::ToneSamples(f.frames, 2, f.rate)
                             : RandomSamples(f.frames, 2, f.bits, static_cast<unsigned>(f.rate));
  MakeSoundFile(path, f.format, f.rate, 2, samples);

  const ReadResult result = ReadRecording(path);
  ASSERT_TRUE(result.Ok()) << result.message;
  const Recording& r = result.recording;
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(r.sampleRate, f.rate);
  EXPECT_EQ(r.Frames(), f.frames);
  ASSERT_EQ(r.right.size(), r.left.size());
  EXPECT_NE(r.format.find(f.container), std::string::npos) << r.format;
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  const auto left = Channel(samples, 2, 0);
  const auto right = Channel(samples, 2, 1);
  // The first two limits allow for the loss of the codec. The third fails if the channels are
  // swapped or mixed into one, which two similar tones could otherwise hide.
  if (lossy) {
    // Each channel close to its own tone and far from the other one.
    EXPECT_LT(RmsDifference(r.left, left), 0.02f);
    EXPECT_LT(RmsDifference(r.right, right), 0.02f);
    EXPECT_GT(RmsDifference(r.left, right), 0.2f);
  } else {
    // Exact comparison works because a float has 24 significant bits: 8, 16 and 24-bit samples fit
    // into it without rounding.
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.right, right);
  }
}

// The fields are name, format, rate, bits, frames and container. The float files use 24 bits, as
// many as a float can hold exactly, and the Ogg files use 0 to choose the tones. Lengths go down
// to a single frame.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadsBack,
    ::testing::Values(
        GoodFile{"Wav16At44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 16, 40000, "WAV"},
        GoodFile{"Wav24At48000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 24, 40000, "WAV"},
        GoodFile{"WavFloatAt96000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 24, 40000, "WAV"},
        GoodFile{"Wav8At8000", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 8, 3000, "WAV"},
        GoodFile{"WavOneFrame", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 16, 1, "WAV"},
        GoodFile{"WavOneReadChunk", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 16, 16384, "WAV"},
        GoodFile{"Flac16At44100", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 16, 40000, "FLAC"},
        GoodFile{"Flac24At96000", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 24, 40000, "FLAC"},
        GoodFile{"Flac16At88200", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 88200, 16, 30001, "FLAC"},
        GoodFile{"OggAt44100", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 0, 40000, "OGG"},
        GoodFile{"OggAt48000", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 0, 40000, "OGG"},
        GoodFile{"OggAt96000", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 96000, 0, 40000, "OGG"},
        GoodFile{"Aiff16At88200", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 88200, 16, 20000, "AIFF"},
        GoodFile{"Rf64Pcm24At48000", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 48000, 24, 20000, "RF64"},
        GoodFile{"W64FloatAt192000", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 192000, 24, 20000, "W64"}),
    [](const auto& info) { return std::string(info.param.name); });

// Samples that are not numbers cannot reach the analysis; the file reads with
// them as silence and says so.
TEST(ReadRecording, NonFiniteFloatSamplesBecomeZeroWithAWarning) {
  TempDir dir;
  const std::string path = dir.File("nan.wav");
  // The file is written with libsndfile directly, so that the exact float values, NaN and
  // infinities included, reach it.
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Three interleaved frames: (0.25, NaN), (inf, -0.5) and (3.0, -inf). The 3.0 lies beyond full
  // scale but is finite, so it must survive unchanged.
  const std::vector<float> samples = {0.25f, nan, inf, -0.5f, 3.0f, -inf};
  // The count is in frames, not samples: 3 frames of 2 channels take the 6 floats.
  sf_writef_float(file, samples.data(), 3);
  // Closing completes the header and writes out buffered data, so it has to come before the read.
  sf_close(file);

  const ReadResult result = ReadRecording(path);
  ASSERT_TRUE(result.Ok()) << result.message;
  EXPECT_EQ(result.recording.left, (std::vector<float>{0.25f, 0, 3.0f}));
  EXPECT_EQ(result.recording.right, (std::vector<float>{0, -0.5f, 0}));
  // Asserted, not just expected, because the next line takes the first element.
  ASSERT_EQ(result.recording.warnings.size(), 1u);
  // The count runs over both channels, one bad sample on the left and two on the right, and gives
  // one warning for the whole file.
  EXPECT_EQ(result.recording.warnings[0], "3 samples were not finite numbers and were set to 0");
}

// A FLAC file cut in the middle of its sound data gives the frames before the
// cut, exactly, and says how many the header promised.
TEST(ReadRecording, FileCutInsideItsDataGivesTheFramesBeforeTheCut) {
  TempDir dir;
  const std::string path = dir.File("cut.flac");
  const auto samples = RandomSamples(20000, 2, 16, 7);
  MakeSoundFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, samples);
  auto bytes = ReadBytes(path);
  // Keeps the first 60 percent of the bytes. The header at the start stays whole and still
  // declares 20000 frames.
  bytes.resize(bytes.size() * 6 / 10);
  WriteBytes(path, bytes);

  const ReadResult result = ReadRecording(path);
  ASSERT_TRUE(result.Ok()) << result.message;
  const Recording& r = result.recording;
  // The exact number of surviving frames depends on where the encoder's blocks end, so the test
  // sets bounds and uses the count that was read from here on.
  ASSERT_GT(r.Frames(), 0);
  ASSERT_LT(r.Frames(), 20000);
  auto left = Channel(samples, 2, 0);
  auto right = Channel(samples, 2, 1);
  // Shortens the expected channels to the length read, so the comparison covers exactly the frames
  // before the cut.
  left.resize(r.left.size());
  right.resize(r.right.size());
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.right, right);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "the data end after " + std::to_string(r.Frames()) +
                               " of the 20000 frames the header declares");
}

// ---- Files that cannot be used ---------------------------------------------------

// Writes a 16-bit stereo WAV file and patches `bytes` at `offset`.
std::string PatchedWav(const TempDir& dir, size_t offset, std::vector<char> bytes) {
  const std::string path = MakeStereoWav(dir, "patched.wav", 1000);
  auto content = ReadBytes(path);
  // Overwrites in place: the file keeps its length and its other header fields. The offset plus
  // the patch must lie inside the file, because copying does not extend the content.
  std::copy(bytes.begin(), bytes.end(), content.begin() + static_cast<long>(offset));
  WriteBytes(path, content);
  return path;
}

// Low byte first, as RIFF files store numbers: 418 is 0x01A2 and becomes A2 01.
std::vector<char> Le16(uint16_t v) {
  return {char(v & 0xFF), char(v >> 8)};
}
// Low byte first as well: 44100 is 0xAC44 and becomes 44 AC 00 00.
std::vector<char> Le32(uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// Fields of the 44-byte header that libsndfile writes for 16-bit PCM.
constexpr size_t kWavChannels = 22;
// The offsets follow from the layout: the RIFF header takes 12 bytes and the chunk name 4, so the
// chunk's length is at 16. The format tag at 20 and the channel count at 22 take 2 bytes each,
// which puts the rate at 24.
constexpr size_t kWavRate = 24;
constexpr size_t kWavFmtLength = 16;
// The FLAC stream-info block: sample count in the low 4 bits of byte 21 and
// bytes 22 to 25.
constexpr size_t kFlacSampleCount = 21;

// Shortens the file in place and returns the same path, so that calls can be nested. A length
// above the file's size would pad it with zero bytes instead.
std::string CutFile(const std::string& path, size_t length) {
  auto bytes = ReadBytes(path);
  bytes.resize(length);
  WriteBytes(path, bytes);
  return path;
}

// The samples have 16 significant bits whatever the format, and the last argument of RandomSamples
// is fixed, so a case writes the same content on every run.
std::string MakeFile(const TempDir& dir, const std::string& name, int format, int channels,
                     int64_t frames, int rate = 44100) {
  const std::string path = dir.File(name);
  MakeSoundFile(path, format, rate, channels, RandomSamples(frames, channels, 16, 3));
  return path;
}

// MPEG audio inside a WAV file, which libsndfile would decode through mpg123.
std::string MpegInWav(const TempDir& dir) {
  const std::string mp3 = dir.File("a.mp3");
  MakeSoundFile(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2,
                test::ToneSamples(44100, 2, 44100));
  const auto stream = ReadBytes(mp3);
  std::vector<char> fmt;
  // The format chunk has 30 bytes: 18 up to and including the extension's length, then the
  // extension itself. The Le16(12) must equal the size of the five fields after it, 2 + 4 + 2 + 2
  // + 2 bytes.
  for (const auto& field : {Le16(0x55), Le16(2), Le32(44100), Le32(16000), Le16(1), Le16(0),
                            Le16(12), Le16(1), Le32(2), Le16(418), Le16(1), Le16(1393)}) {
    fmt.insert(fmt.end(), field.begin(), field.end());
  }
  std::vector<char> body = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // Each chunk's length stands before its content and is taken from the finished vector, so the
  // format fields and the MPEG stream must be complete by now.
  for (const auto& part :
       {Le32(static_cast<uint32_t>(fmt.size())), fmt, std::vector<char>{'d', 'a', 't', 'a'},
        Le32(static_cast<uint32_t>(stream.size())), stream}) {
    body.insert(body.end(), part.begin(), part.end());
  }
  std::vector<char> file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts what follows the size field, beginning with the WAVE mark, which is why
  // the body is put together first.
  const auto size = Le32(static_cast<uint32_t>(body.size()));
  file.insert(file.end(), size.begin(), size.end());
  file.insert(file.end(), body.begin(), body.end());
  const std::string path = dir.File("mpeg.wav");
  WriteBytes(path, file);
  return path;
}

// A WAV header that declares nearly 4 GiB of 16-bit stereo data, on a sparse
// file that really is that long.
std::string HugeSparseWav(const TempDir& dir) {
  // Offset 40 holds the length of the data chunk. 0xFFFFFF00 bytes at 4 bytes a frame are
  // 1073741760 frames, the number the TooLarge message must name.
  const std::string path = PatchedWav(dir, 40, Le32(0xFFFFFF00u));
  // Growing the file leaves a hole that takes up hardly any disk space. The length then agrees
  // with the header, so the file is not simply a truncated one. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  EXPECT_EQ(::truncate(path.c_str(), 44 + int64_t{0xFFFFFF00}), 0) << std::strerror(errno);
  return path;
}

struct BadFile {
  const char* name;
  // Runs inside the test with that test's own folder, so the files vanish with it. The returned
  // path need not exist.
  std::function<std::string(const TempDir&)> make;  // returns the path to read
  ReadError error;
  // Compared as a beginning, so an entry may stop early where the rest is libsndfile's own
  // wording.
  const char* says;  // the message after the quoted path
};

std::ostream& operator<<(std::ostream& out, const BadFile& f) {
  return out << f.name;
}

class RefusesBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusesBadFile, WithItsKindAndASentenceNamingTheFile) {
  const BadFile& f = GetParam();
  TempDir dir;
  const std::string path = f.make(dir);
  const ReadResult result = ReadRecording(path);
  EXPECT_EQ(result.error, f.error);
  EXPECT_FALSE(result.Ok());
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // message begins with the quoted path and the expected words.
  EXPECT_EQ(result.message.rfind("'" + path + "' " + f.says, 0), 0u) << result.message;
  EXPECT_EQ(result.recording.Frames(), 0);
  // A refused file leaves no rate behind, even when its header could be read, as with a mono file.
  EXPECT_EQ(result.recording.sampleRate, 0);
}

const auto kNotASoundFile = "is not a sound file that can be read";
// Shared by the WAV, FLAC and Ogg cases below that end inside their headers: the user gets the
// same sentence whatever the format.
const auto kHeaderCut = "is cut short: the file ends before its header is complete";

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusesBadFile,
    ::testing::Values(
        BadFile{"Missing", [](const TempDir& d) { return d.File("none.wav"); }, ReadError::Missing,
                "does not exist"},
        BadFile{"MissingFolder", [](const TempDir& d) { return d.File("no/such/x.wav"); },
                ReadError::Missing, "does not exist"},
        BadFile{"FileTakenForAFolder",
                [](const TempDir& d) { return MakeStereoWav(d, "a.wav", 10) + "/x.wav"; },
                ReadError::Missing, "does not exist"},
        BadFile{"Folder", [](const TempDir& d) { return d.Path(); }, ReadError::NotReadable,
                "is a folder, not a sound file"},
        BadFile{"Pipe",
                [](const TempDir& d) {
                  const std::string path = d.File("pipe");
                  // Opening a pipe for reading normally waits for a writer, and none comes here. A
                  // reader that opened it that way would hang instead of failing.
                  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                  return path;
                },
                ReadError::NotReadable, "is not a plain file"},
        BadFile{"Empty",
                [](const TempDir& d) {
                  WriteBytes(d.File("empty.wav"), {});
                  return d.File("empty.wav");
                },
                ReadError::NotSound, "is empty, not a sound file"},
        BadFile{"Text",
                [](const TempDir& d) {
                  const std::string text = "left,right\n0.1,0.2\n";
                  WriteBytes(d.File("a.csv"), {text.begin(), text.end()});
                  return d.File("a.csv");
                },
                ReadError::NotSound,
                "is not a sound file that can be read (WAV, FLAC, Ogg or AIFF)"},
        BadFile{"Mp3",
                [](const TempDir& d) {
                  // A bare MPEG stream counts as no sound file, while the same kind of audio
                  // inside a WAV file is reported as Unsupported, with advice on how to save it.
                  MakeSoundFile(d.File("a.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100,
                                2, test::ToneSamples(4410, 2, 44100));
                  return d.File("a.mp3");
                },
                ReadError::NotSound, kNotASoundFile},
        BadFile{"RiffButNotWave",
                [](const TempDir& d) {
                  // Offset 8 holds the form type. The file still begins with RIFF, so it gets as
                  // far as libsndfile, whose own text then follows in the message.
                  return PatchedWav(d, 8, {'A', 'V', 'I', ' '});
                },
                ReadError::NotSound, "is not a sound file that can be read (libsndfile: "},
        BadFile{"TwoBytesOfAWav",
                [](const TempDir& d) { return CutFile(MakeStereoWav(d, "a.wav", 100), 2); },
                ReadError::Truncated, kHeaderCut},
        BadFile{"WavCutInItsFormat",
                [](const TempDir& d) { return CutFile(MakeStereoWav(d, "a.wav", 100), 30); },
                ReadError::Truncated, kHeaderCut},
        BadFile{"WavWithoutData",
                [](const TempDir& d) { return CutFile(MakeStereoWav(d, "a.wav", 100), 36); },
                ReadError::Truncated, kHeaderCut},
        BadFile{"FlacCutInItsStreamInfo",
                [](const TempDir& d) {
                  // The signature and block header take 8 bytes and the stream info 34, so a cut
                  // at 30 falls inside the stream info.
                  return CutFile(MakeFile(d, "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 1000),
                                 30);
                },
                ReadError::Truncated, kHeaderCut},
        BadFile{"OggCutInItsHeaders",
                [](const TempDir& d) {
                  const std::string path = d.File("a.ogg");
                  MakeSoundFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2,
                                test::ToneSamples(44100, 2, 44100));
                  // A Vorbis decoder needs its three header packets complete before any sound, and
                  // 1000 bytes do not hold them.
                  return CutFile(path, 1000);
                },
                ReadError::Truncated, kHeaderCut},
        BadFile{"FlacCutBeforeItsFirstFrame",
                [](const TempDir& d) {
                  const std::string path =
                      MakeFile(d, "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 10000);
                  // 200 bytes contain the complete stream info, which ends at byte 42, but no
                  // whole frame of sound. That is why the sentence differs from that of a cut
                  // header.
                  return CutFile(path, 200);
                },
                ReadError::Truncated,
                "is cut short or damaged: the file ends before its first frame"},
        BadFile{"NoChannels", [](const TempDir& d) { return PatchedWav(d, kWavChannels, Le16(0)); },
                ReadError::Damaged, "is damaged (libsndfile: "},
        BadFile{"FormatChunkTooShort",
                [](const TempDir& d) { return PatchedWav(d, kWavFmtLength, Le32(2)); },
                ReadError::Damaged, "is damaged (libsndfile: "},
        BadFile{"MpegInsideAWav", MpegInWav, ReadError::Unsupported,
                "holds MPEG audio, which is not read; save it as WAV or FLAC"},
        BadFile{"MonoWav",
                [](const TempDir& d) {
                  return MakeFile(d, "m.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1000);
                },
                ReadError::OneChannel, "has one channel only; two (left and right) are needed"},
        BadFile{"MonoFlac",
                [](const TempDir& d) {
                  return MakeFile(d, "m.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 1000);
                },
                ReadError::OneChannel, "has one channel only"},
        BadFile{"ThreeChannels",
                [](const TempDir& d) {
                  return MakeFile(d, "3.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 1000);
                },
                ReadError::TooManyChannels,
                "has 3 channels; only files with two channels (left and right) are read"},
        BadFile{"SixChannelFlac",
                [](const TempDir& d) {
                  return MakeFile(d, "6.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 1000);
                },
                ReadError::TooManyChannels, "has 6 channels"},
        BadFile{"EmptyWav",
                [](const TempDir& d) {
                  // The header is complete and declares no data, so this is NoFrames and not
                  // Truncated.
                  return MakeFile(d, "0.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0);
                },
                ReadError::NoFrames, "contains no sound (0 frames)"},
        BadFile{"EmptyAiff",
                [](const TempDir& d) {
                  return MakeFile(d, "0.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 0);
                },
                ReadError::NoFrames, "contains no sound (0 frames)"},
        BadFile{"HugeWav", HugeSparseWav, ReadError::TooLarge,
                "is too large: 1073741760 frames would need 8.0 GiB, more than the limit of 2.0 "
                "GiB"},
        BadFile{"FlacDeclaringTheLargestCount",
                [](const TempDir& d) {
                  const std::string path =
                      MakeFile(d, "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 1000);
                  auto bytes = ReadBytes(path);
                  // Sets the low 4 bits and leaves the high 4, which belong to the sample size.
                  // With the four bytes after it the 36-bit count becomes 2^36 - 1, or 68719476735
                  // frames; at 8 bytes a frame that rounds to 512.0 GiB.
                  bytes[kFlacSampleCount] = char(bytes[kFlacSampleCount] | 0x0F);
                  for (size_t i = 1; i <= 4; ++i) bytes[kFlacSampleCount + i] = char(0xFF);
                  WriteBytes(path, bytes);
                  return path;
                },
                ReadError::TooLarge, "is too large: 68719476735 frames would need 512.0 GiB"},
        BadFile{"RateTooLow", [](const TempDir& d) { return PatchedWav(d, kWavRate, Le32(999)); },
                ReadError::BadSampleRate,
                "has a sample rate of 999 Hz; 1000 to 768000 Hz are read"},
        BadFile{"RateTooHigh",
                [](const TempDir& d) { return PatchedWav(d, kWavRate, Le32(2000000000)); },
                ReadError::BadSampleRate, "has a sample rate of 2000000000 Hz"}),
    [](const auto& info) { return std::string(info.param.name); });

// Root reads any file whatever its permissions, so the helper reads as "nobody".
TEST(ReadRecording, UnreadableFileIsRefusedAsNotReadable) {
  TempDir dir;
  // Lets another user enter the folder, so that it is the file's own permissions that refuse the
  // read.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string path = MakeStereoWav(dir, "secret.wav", 100);
  // Comes after the file is written, since mode 0 takes away writing as well as reading.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const test::ChildResult child = test::RunChild({"read", QString::fromStdString(path)});
  // The exit code means something only if the helper ended by itself within its time.
  ASSERT_TRUE(child.finished);
  ASSERT_EQ(child.exitCode, 0) << child.err;
  // The helper prints the error kind as a number, a space and the message. It exits with 0
  // although the read was refused, because the refusal is its result.
  EXPECT_EQ(child.out, std::to_string(static_cast<int>(ReadError::NotReadable)) + " '" + path +
                           "' cannot be read: Permission denied\n");
}

// ---- The memory limit --------------------------------------------------------------

TEST(ReadRecording, MemoryLimitIsTheLastFrameThatFits) {
  TempDir dir;
  const std::string path = MakeStereoWav(dir, "a.wav", 1000);
  // 1000 frames of two 4-byte floats are 8000 bytes. A limit of exactly 8000 must pass and 7999
  // must refuse.
  const uint64_t bytesFor1000 = 1000 * 2 * sizeof(float);
  EXPECT_TRUE(ReadRecording(path, ReadLimits{bytesFor1000}).Ok());
  const ReadResult over = ReadRecording(path, ReadLimits{bytesFor1000 - 1});
  EXPECT_EQ(over.error, ReadError::TooLarge);
  // Both figures read 7.8 KiB because 8000 and 7999 bytes round to the same tenth.
  EXPECT_EQ(over.message, "'" + path + "' is too large: 1000 frames would need 7.8 KiB, more " +
                              "than the limit of 7.8 KiB");
}

// A header that does not count its frames cannot make the reader go beyond the
// limit either: it stops when the data reach it.
TEST(ReadRecording, MemoryLimitHoldsForAFileOfUnknownLength) {
  TempDir dir;
  const std::string path = MakeFile(dir, "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 50000);
  auto bytes = ReadBytes(path);
  // Clears the 36-bit sample count but keeps the high 4 bits of this byte, which belong to the
  // sample size. In FLAC a count of 0 means that the length is unknown.
  bytes[kFlacSampleCount] = char(bytes[kFlacSampleCount] & 0xF0);
  for (size_t i = 1; i <= 4; ++i) bytes[kFlacSampleCount + i] = 0;
  WriteBytes(path, bytes);

  // Without a limit in the way the reader must find all 50000 frames from the data alone, which
  // shows that the patched file is still readable.
  const ReadResult whole = ReadRecording(path);
  ASSERT_TRUE(whole.Ok()) << whole.message;
  EXPECT_EQ(whole.recording.Frames(), 50000);
  // Room for 20000 frames is 160000 bytes, or 156.25 KiB, which the message prints as 156.2.
  const ReadResult limited = ReadRecording(path, ReadLimits{20000 * 2 * sizeof(float)});
  EXPECT_EQ(limited.error, ReadError::TooLarge);
  EXPECT_EQ(limited.message, "'" + path + "' is too large: it holds more than 20000 frames, " +
                                 "the limit of 156.2 KiB");
  // The frames read before the limit was reached are not handed over as a partial recording.
  EXPECT_EQ(limited.recording.Frames(), 0);
}

}  // namespace
}  // namespace soundfile

// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever the bytes, reading ends in a recording that keeps its promises or in
// an error with a sentence: valid files of every format cut, zeroed, flipped and
// blown up at many positions, and random bytes behind and without a container's
// signature. The seeds are fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "SoundFileTestSupport.h"
#include "platform/soundfile/SoundFile.h"

namespace soundfile {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The memory limit for these reads: far above any file here, far below a header
// that claims billions of frames.
constexpr uint64_t kLimitBytes = uint64_t{64} << 20;

// Reads `bytes` as a file and checks the result's promises; returns its kind.
class Reader {
 public:
  explicit Reader(const TempDir& dir) : path_(dir.File("fuzz")) {}

  ReadError Read(const std::vector<char>& bytes, const std::string& what) {
    WriteBytes(path_, bytes);
    const ReadResult result = ReadRecording(path_, ReadLimits{kLimitBytes});
    Check(result, what);
    ++kinds_[result.error];
    return result.error;
  }

  int Count(ReadError kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? 0 : it->second;
  }
  int Failed() const { return Total() - Count(ReadError::None); }
  int Total() const {
    int n = 0;
    for (const auto& [kind, count] : kinds_) n += count;
    return n;
  }

 private:
  void Check(const ReadResult& result, const std::string& what) {
    const Recording& r = result.recording;
    if (!result.Ok()) {
      ASSERT_EQ(result.message.rfind("'" + path_ + "' ", 0), 0u) << what << ": " << result.message;
      ASSERT_EQ(r.Frames(), 0) << what;
      ASSERT_TRUE(r.right.empty()) << what;
      return;
    }
    ASSERT_EQ(result.message, "") << what;
    ASSERT_GE(r.sampleRate, kMinSampleRate) << what;
    ASSERT_LE(r.sampleRate, kMaxSampleRate) << what;
    ASSERT_GT(r.Frames(), 0) << what;
    ASSERT_LE(uint64_t(r.Frames()) * 2 * sizeof(float), kLimitBytes) << what;
    ASSERT_EQ(r.right.size(), r.left.size()) << what;
    for (size_t i = 0; i < r.left.size(); ++i) {
      ASSERT_TRUE(std::isfinite(r.left[i]) && std::isfinite(r.right[i])) << what << " frame " << i;
    }
  }

  std::string path_;
  std::map<ReadError, int> kinds_;
};

struct Seed {
  const char* name;
  int format;
  int rate;
  int64_t frames;
};

std::ostream& operator<<(std::ostream& out, const Seed& s) {
  return out << s.name;
}

class ReadFuzz : public ::testing::TestWithParam<Seed> {
 protected:
  void SetUp() override {
    const Seed& s = GetParam();
    const std::string path = dir_.File("seed");
    const bool lossy = (s.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    test::MakeSoundFile(
        path, s.format, s.rate, 2,
        lossy ? test::ToneSamples(s.frames, 2, s.rate) : test::RandomSamples(s.frames, 2, 16, 5));
    valid_ = ReadBytes(path);
    ASSERT_FALSE(valid_.empty());
  }

  // Positions to change: every byte of the header region, then evenly spread.
  std::vector<size_t> Positions(size_t everyByteUpTo, size_t spread) const {
    std::vector<size_t> at;
    for (size_t i = 0; i < std::min(everyByteUpTo, valid_.size()); ++i) at.push_back(i);
    for (size_t i = everyByteUpTo; i < valid_.size();
         i += std::max<size_t>(1, valid_.size() / spread)) {
      at.push_back(i);
    }
    return at;
  }

  TempDir dir_;
  std::vector<char> valid_;
};

TEST_P(ReadFuzz, CutAtManyLengths) {
  Reader reader(dir_);
  for (size_t length : Positions(128, 100)) {
    reader.Read({valid_.begin(), valid_.begin() + static_cast<long>(length)},
                "cut to " + std::to_string(length));
  }
  EXPECT_EQ(reader.Read(valid_, "whole"), ReadError::None);
  EXPECT_GT(reader.Failed(), 0);
}

TEST_P(ReadFuzz, ZeroedAndMaximisedRuns) {
  Reader reader(dir_);
  // A zero byte empties a count or a flag; four 0xFF bytes make a size absurd.
  struct Run {
    char fill;
    size_t length;
  };
  for (size_t at : Positions(96, 80)) {
    for (const Run run : {Run{0, 1}, Run{char(0xFF), 4}}) {
      auto bytes = valid_;
      std::fill_n(bytes.begin() + static_cast<long>(at), std::min(run.length, bytes.size() - at),
                  run.fill);
      reader.Read(bytes, std::to_string(run.length) + " x " + std::to_string(int(run.fill)) +
                             " at " + std::to_string(at));
    }
  }
  EXPECT_GT(reader.Count(ReadError::None), 0);
  EXPECT_GT(reader.Failed(), 0);
}

TEST_P(ReadFuzz, RandomBytesChanged) {
  Reader reader(dir_);
  std::mt19937 random(static_cast<unsigned>(GetParam().rate + GetParam().format));
  for (int round = 0; round < 300; ++round) {
    auto bytes = valid_;
    const int changes = 1 + static_cast<int>(random() % 8);
    // Half of the rounds change the header only, where a byte matters most.
    const size_t range = round % 2 ? std::min<size_t>(bytes.size(), 128) : bytes.size();
    for (int c = 0; c < changes; ++c) bytes[random() % range] = static_cast<char>(random());
    reader.Read(bytes, "round " + std::to_string(round));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReadFuzz,
    ::testing::Values(Seed{"Wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3000},
                      Seed{"Wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 3000},
                      Seed{"WavFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 2000},
                      Seed{"Flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 6000},
                      Seed{"Flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 6000},
                      Seed{"Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 8000},
                      Seed{"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// Random bytes of random lengths, alone and behind each signature that reaches
// libsndfile.
TEST(ReadFuzzRandom, RandomBytesWithAndWithoutASignature) {
  TempDir dir;
  Reader reader(dir);
  std::mt19937 random(20240601);
  using namespace std::string_literals;
  const std::vector<std::string> starts = {""s,
                                           "RIFF"s,
                                           "RIFF\x24\0\0\0WAVEfmt "s,
                                           "RIFX"s,
                                           "RF64"s,
                                           "riff"s,
                                           "FORM"s,
                                           "FORM\0\0\0\x20"
                                           "AIFF"s,
                                           "fLaC"s,
                                           "fLaC\0\0\0\x22"s,
                                           "OggS"s,
                                           "OggS\0\x02"s};
  for (int round = 0; round < 600; ++round) {
    const std::string& start = starts[static_cast<size_t>(round) % starts.size()];
    std::vector<char> bytes(start.begin(), start.end());
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random()));
    reader.Read(bytes, "round " + std::to_string(round));
  }
  EXPECT_EQ(reader.Count(ReadError::None), 0);
  EXPECT_GT(reader.Count(ReadError::NotSound), 0);
}

}  // namespace
}  // namespace soundfile

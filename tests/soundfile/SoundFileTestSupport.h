// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the sound-file tests: a scratch folder, sound files made
// with libsndfile from known samples, raw bytes.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "measure/Pi.h"

namespace soundfile::test {

// A fresh folder under the test temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = testing::TempDir();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          base / ("zerdak-soundfile-" + std::to_string(random() % 1000000000));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
    }
    if (path_.empty()) ADD_FAILURE() << "cannot make a folder in " << base.string();
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Folders a test made read-only must become writable to be removed.
    const auto writable = [&ignored](const std::filesystem::path& folder) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    };
    writable(path_);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_directory(ignored)) writable(entry.path());
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file at `path`. It is removed first: ext4 flushes a file that is
// truncated and written again to disk, which would make rewriting slow.
inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::remove(path.c_str());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Interleaved samples in 32-bit full scale (v stands for v / 2^31). With
// `bits` significant bits they pass exactly through files of that many bits
// and through float.
inline std::vector<int32_t> RandomSamples(int64_t frames, int channels, int bits, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> value(-(1 << (bits - 1)), (1 << (bits - 1)) - 1);
  std::vector<int32_t> samples(static_cast<size_t>(frames * channels));
  for (int32_t& s : samples)
    s = static_cast<int32_t>(static_cast<uint32_t>(value(random)) << (32 - bits));
  return samples;
}

// Interleaved tones (channel c at 440 * (c + 1) Hz, amplitude 0.5 / (c + 1)),
// for lossy formats that cannot keep noise.
inline std::vector<int32_t> ToneSamples(int64_t frames, int channels, int rate) {
  std::vector<int32_t> samples(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double phase = 2 * measure::kPi * 440.0 * (c + 1) * double(i) / rate;
      samples[static_cast<size_t>(i * channels + c)] =
          static_cast<int32_t>(std::lround(0.5 / (c + 1) * std::sin(phase) * 2147483647.0));
    }
  }
  return samples;
}

// Channel `channel` of interleaved 32-bit samples in units of full scale.
inline std::vector<float> Channel(const std::vector<int32_t>& samples, int channels, int channel) {
  std::vector<float> out;
  for (size_t i = static_cast<size_t>(channel); i < samples.size(); i += channels) {
    out.push_back(static_cast<float>(double(samples[i]) / 2147483648.0));
  }
  return out;
}

// Writes a sound file with libsndfile; `format` as in SF_INFO. Integer formats
// take the samples as they are; float formats take them as v / 2^31 (libsndfile
// would store integers given to a float file unscaled).
inline void MakeSoundFile(const std::string& path, int format, int rate, int channels,
                          const std::vector<int32_t>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const int subtype = format & SF_FORMAT_SUBMASK;
  if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE) {
    std::vector<float> scaled;
    for (int32_t v : samples) scaled.push_back(static_cast<float>(double(v) / 2147483648.0));
    EXPECT_EQ(sf_writef_float(file, scaled.data(), frames), frames);
  } else {
    EXPECT_EQ(sf_writef_int(file, samples.data(), frames), frames);
  }
  sf_close(file);
}

// A two-channel file of `frames` random 16-bit frames.
inline std::string MakeStereoWav(const TempDir& dir, const std::string& name, int64_t frames,
                                 int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  const std::string path = dir.File(name);
  MakeSoundFile(path, format, 44100, 2, RandomSamples(frames, 2, 16, 1));
  return path;
}

}  // namespace soundfile::test

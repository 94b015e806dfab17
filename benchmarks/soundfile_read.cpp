// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one minute of 48 kHz stereo for analysis, from WAV and FLAC files in
// the page cache: the analysis of a minute should take at most 0.6 s in all, so
// reading must be a small part of that.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "measure/Pi.h"
#include "platform/soundfile/SoundFile.h"

namespace {

constexpr int kRate = 48000;
constexpr int64_t kFrames = 60 * kRate;

// Room noise about 40 dB below full scale, a 1 kHz tone, and a click every
// 4096 frames that reaches the right channel 30 frames after the left.
std::vector<int32_t> MinuteOfSound() {
  std::vector<int32_t> samples(static_cast<size_t>(kFrames * 2));
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, 0.01);
  for (int64_t i = 0; i < kFrames; ++i) {
    const double tone = 0.05 * std::sin(2 * measure::kPi * 1000.0 * double(i) / kRate);
    for (int c = 0; c < 2; ++c) {
      const int64_t sinceClick = (i - 30 * c) % 4096;
      const double click = sinceClick >= 0 && sinceClick < 8 ? 0.6 : 0.0;
      const double v = std::clamp(tone + click + noise(random), -1.0, 0.999);
      samples[static_cast<size_t>(2 * i + c)] = static_cast<int32_t>(v * 2147483648.0);
    }
  }
  return samples;
}

// The benchmark's files, made once in a folder that is removed at exit.
class Files {
 public:
  static const std::string& Path(int format) {
    static Files files;
    return files.paths_.at(format);
  }

 private:
  Files() {
    char folder[] = "/tmp/zerdak-soundfile-bench-XXXXXX";
    folder_ = mkdtemp(folder);
    const auto samples = MinuteOfSound();
    int n = 0;
    for (int format : Formats()) {
      const std::string path = folder_ + "/" + std::to_string(n++);
      SF_INFO info{};
      info.samplerate = kRate;
      info.channels = 2;
      info.format = format;
      SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
      sf_writef_int(file, samples.data(), kFrames);
      sf_close(file);
      paths_[format] = path;
    }
  }
  ~Files() {
    for (const auto& [format, path] : paths_) unlink(path.c_str());
    rmdir(folder_.c_str());
  }
  static std::vector<int> Formats() {
    return {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_24,
            SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_24};
  }

  std::string folder_;
  std::map<int, std::string> paths_;
};

void BM_ReadOneMinute48k(benchmark::State& state, int format) {
  const std::string& path = Files::Path(format);
  soundfile::ReadRecording(path);  // into the page cache
  for (auto _ : state) {
    const soundfile::ReadResult result = soundfile::ReadRecording(path);
    if (!result.Ok() || result.recording.Frames() != kFrames) {
      state.SkipWithError(result.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.recording.left.data());
  }
}
BENCHMARK_CAPTURE(BM_ReadOneMinute48k, Wav16, SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadOneMinute48k, Wav24, SF_FORMAT_WAV | SF_FORMAT_PCM_24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadOneMinute48k, Flac16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadOneMinute48k, Flac24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24)
    ->Unit(benchmark::kMillisecond);

}  // namespace

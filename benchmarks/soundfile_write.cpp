// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the raw recording: what the feeding (GUI) thread pays per device
// buffer of 4096 stereo frames, and what the writing thread pays per buffer with
// the header rewritten after each one, against libsndfile writing without that.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/soundfile/RecordingWriter.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = 4096;
constexpr int kBuffersPerRun = 1000;  // 92.9 s of sound, 16 MB

std::vector<int16_t> Buffer() {
  std::vector<int16_t> samples(kFrames * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37);
  return samples;
}

// A scratch folder for this process, removed at exit. Each run writes a fresh
// file, since truncating one that is being written makes ext4 flush it to disk.
class Scratch {
 public:
  static std::string FreshFile() {
    static Scratch scratch;
    const std::string path = scratch.folder_ + "/" + std::to_string(scratch.runs_++ % 2) + ".wav";
    unlink(path.c_str());
    return path;
  }

 private:
  Scratch() {
    char name[] = "/tmp/zerdak-soundfile-bench-XXXXXX";
    folder_ = mkdtemp(name);
  }
  ~Scratch() {
    for (const char* file : {"/0.wav", "/1.wav"}) unlink((folder_ + file).c_str());
    rmdir(folder_.c_str());
  }

  std::string folder_;
  int runs_ = 0;
};

// The feeding thread: one Write per buffer, timed alone, at a steady state in
// which the writing thread has written the buffer before the next one comes (as
// with a device buffer every 93 ms), so that buffers are reused.
void BM_WriterFeedPerBuffer(benchmark::State& state) {
  const auto buffer = Buffer();
  soundfile::RecordingWriter writer;
  if (!writer.Open(Scratch::FreshFile(), kRate, 2)) {
    state.SkipWithError(writer.Status().error.c_str());
    return;
  }
  std::vector<double> seconds;
  seconds.reserve(static_cast<size_t>(state.max_iterations));
  int64_t fed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    writer.Write(buffer.data(), kFrames);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.SetIterationTime(seconds.back());
    fed += kFrames;
    while (writer.Status().framesWritten < fed && !writer.Failed()) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  writer.Stop();
  if (writer.Failed()) state.SkipWithError(writer.Status().error.c_str());
  // On a busy machine the mean carries the odd preemption; the median does not.
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
  state.counters["p99_us"] = seconds[seconds.size() * 99 / 100] * 1e6;
}
BENCHMARK(BM_WriterFeedPerBuffer)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// The whole recording of 1000 buffers to a file in the page cache: feeding,
// the writing thread with its header updates, and Stop (items: buffers).
void BM_RecordingToFilePerBuffer(benchmark::State& state) {
  const auto buffer = Buffer();
  for (auto _ : state) {
    soundfile::RecordingWriter writer;
    writer.Open(Scratch::FreshFile(), kRate, 2);
    for (int i = 0; i < kBuffersPerRun; ++i) writer.Write(buffer.data(), kFrames);
    writer.Stop();
  }
  state.SetItemsProcessed(state.iterations() * kBuffersPerRun);
}
BENCHMARK(BM_RecordingToFilePerBuffer)->UseRealTime()->Unit(benchmark::kMillisecond);

// libsndfile alone writing the same 1000 buffers, with (1) and without (0) the
// header rewritten after every write: the price of a file that survives a kill.
void BM_LibsndfileWritePerBuffer(benchmark::State& state) {
  const auto buffer = Buffer();
  const bool headerEveryBuffer = state.range(0) != 0;
  for (auto _ : state) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(Scratch::FreshFile().c_str(), SFM_WRITE, &info);
    if (headerEveryBuffer) sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    for (int i = 0; i < kBuffersPerRun; ++i) sf_writef_short(file, buffer.data(), kFrames);
    sf_close(file);
  }
  state.SetItemsProcessed(state.iterations() * kBuffersPerRun);
}
BENCHMARK(BM_LibsndfileWritePerBuffer)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

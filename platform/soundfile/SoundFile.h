// SPDX-License-Identifier: GPL-3.0-or-later
// Reading two-channel recordings (WAV, FLAC, Ogg and AIFF, through libsndfile)
// for analysis: both channels as float in units of full scale. A file that
// cannot be used gets an error kind and an English sentence that names the file
// and says what is wrong; no bytes, however damaged, make the reader crash or
// allocate more than its limit.
//
// Threads: ReadRecording may be called on any thread, on several at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundfile {

// Why a file cannot be used.
enum class ReadError {
  None,
  Missing,          // nothing at the path
  NotReadable,      // there, but not readable: permissions, a folder, not a plain file, I/O error
  NotSound,         // not a WAV, FLAC, Ogg or AIFF file (empty, or bytes libsndfile does not know)
  Truncated,        // cut short: it ends inside its header or before its first frame
  Damaged,          // a sound file whose header or data cannot be decoded
  Unsupported,      // an encoding that is not read (MPEG audio, or one libsndfile lacks)
  OneChannel,       // one channel only: a delay needs two microphones
  TooManyChannels,  // more than two channels (refused, not guessed at)
  NoFrames,         // a sound file without a single frame
  TooLarge,         // more frames than the memory limit allows
  BadSampleRate,    // a sample rate outside kMinSampleRate..kMaxSampleRate
};

// Sample rates accepted, in frames per second.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;

struct ReadLimits {
  // The most memory the two channels may take (frames x 2 x sizeof(float));
  // a file that needs more is refused before it is read.
  uint64_t maxSampleBytes = uint64_t{2} << 30;
};

// A two-channel recording in memory. Samples are in units of full scale (a
// 16-bit sample s reads as s / 32768) and always finite; float files may go
// beyond +-1. float holds 16-bit, 24-bit and float files exactly, so
// sub-sample delays keep the precision of the file.
struct Recording {
  int sampleRate = 0;
  std::vector<float> left;   // channel 1
  std::vector<float> right;  // channel 2, as long as left
  std::string format;        // libsndfile's names, e.g. "WAV (Microsoft), Signed 24 bit PCM"
  // What the caller should pass on about a file that was read all the same: data
  // that end before the frame count of the header, samples that were not finite
  // numbers (set to 0).
  std::vector<std::string> warnings;

  int64_t Frames() const { return static_cast<int64_t>(left.size()); }
};

struct ReadResult {
  ReadError error = ReadError::None;
  std::string message;  // English; empty when the file was read
  Recording recording;  // empty unless the file was read

  bool Ok() const { return error == ReadError::None; }
};

// Reads the whole file at `path` (a UTF-8 path).
ReadResult ReadRecording(const std::string& path, const ReadLimits& limits = {});

}  // namespace soundfile

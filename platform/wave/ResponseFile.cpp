// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave/ResponseFile.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

#include "platform/numbers/Numbers.h"
#include "platform/soundfile/SoundFile.h"
#include "platform/soundfile/Texts.h"
#include "platform/wave/Classroom.h"

namespace wave::bench {

namespace {

// Enough memory for kMaxResponseSeconds at the highest rate the reader knows,
// so that any file it refuses as too large is too long as well.
soundfile::ReadLimits ResponseLimits() {
  soundfile::ReadLimits limits;
  // Frames times two channels of floats; the one extra frame leaves room for a recording of
  // exactly the longest length.
  limits.maxSampleBytes =
      uint64_t(kMaxResponseSeconds * soundfile::kMaxSampleRate + 1) * 2 * sizeof(float);
  return limits;
}

// The reader's message with "the file" in place of the quoted path it begins
// with, since the setting's message shows the path already.
std::string WithoutPath(const std::string& path, const std::string& message) {
  const std::string quoted = soundfile::detail::Quoted(path);
  // A message that does not begin with the quoted path, or is shorter than it, is passed on
  // unchanged.
  if (message.compare(0, quoted.size(), quoted) != 0) return message;
  return "the file" + message.substr(quoted.size());
}

std::string TooLong() {
  return "the file is too long: more than " + numbers::FormatNumber(kMaxResponseSeconds) +
         " seconds";
}

// Why the file's contents cannot be a room's response, or an empty string.
std::string ResponseProblem(const soundfile::Recording& recording) {
  if (recording.sampleRate < kMinResponseRate || recording.sampleRate > kMaxResponseRate) {
    return "the file has a sample rate of " + std::to_string(recording.sampleRate) +
           " Hz; expected " + std::to_string(kMinResponseRate) + " to " +
           std::to_string(kMaxResponseRate) + " Hz";
  }
  // Compared in frames at the file's own rate, so a file of exactly the limit is still accepted.
  if (recording.Frames() > kMaxResponseSeconds * recording.sampleRate) {
    return TooLong();
  }
  const auto silent = [](const std::vector<float>& c) {
    return std::all_of(c.begin(), c.end(), [](float v) { return v == 0.0f; });
  };
  // An empty channel counts as silent too, so a recording with samples only on the left is judged
  // by the left alone. Refusing silence here also means that an accepted file has a peak to scale
  // by.
  if (silent(recording.left) && silent(recording.right)) {
    return "the file is empty: all its samples are zero";
  }
  return "";
}

std::vector<float> Resampled(const std::vector<float>& samples, double ratio) {
  // Room for the rounded-up length and one frame more: 1000 samples from 44100 to 48000 Hz make
  // 1088.4, so 1090 are reserved. The converter reports how many it really wrote, and the vector
  // is cut to that below.
  std::vector<float> out(size_t(std::ceil(samples.size() * ratio)) + 1);
  SRC_DATA data{};
  data.data_in = samples.data();
  data.data_out = out.data();
  data.input_frames = long(samples.size());
  data.output_frames = long(out.size());
  data.end_of_input = 1;
  data.src_ratio = ratio;
  if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) return {};
  out.resize(size_t(data.output_frames_gen));
  return out;
}

}  // namespace

std::shared_ptr<const ResponseFile> ReadResponseFile(const std::string& path, std::string* reason) {
  soundfile::ReadResult read = soundfile::ReadRecording(path, ResponseLimits());
  std::string problem;
  // These two cases get wording of their own and must be tested before the general failure, which
  // would otherwise show the reader's message for them.
  if (read.error == soundfile::ReadError::TooLarge) {
    problem = TooLong();
  } else if (read.error == soundfile::ReadError::NoFrames) {
    problem = "the file is empty: it has no frames";
  } else if (!read.Ok()) {
    problem = WithoutPath(path, read.message);
  } else {
    problem = ResponseProblem(read.recording);
  }
  if (!problem.empty()) {
    if (reason) *reason = problem;
    return nullptr;
  }
  auto file = std::make_shared<ResponseFile>();
  file->sampleRate = read.recording.sampleRate;
  // Moves the samples out of the reader's result, so read.recording has no usable channels after
  // this.
  file->channels = {std::move(read.recording.left), std::move(read.recording.right)};
  return file;
}

std::array<std::vector<float>, 2> ResponseTaps(const ResponseFile& file, double frameRate) {
  std::array<std::vector<float>, 2> taps;
  const double ratio = frameRate / file.sampleRate;
  float peak = 0.0f;
  for (int c = 0; c < 2; ++c) {
    const std::vector<float>& channel = file.channels[size_t(c)];
    // At equal rates the samples are copied exactly, with no filter run over them.
    taps[size_t(c)] = ratio == 1.0 ? channel : Resampled(channel, ratio);
    // One peak is taken over both channels, and after resampling, because the filter can change
    // the highest sample. A shared scale keeps the balance between the ears: with peaks of 0.5 and
    // 0.25, the louder ends at kResponsePeak and the other at half of it.
    for (float v : taps[size_t(c)]) peak = std::max(peak, std::fabs(v));
  }
  const float scale = peak > 0.0f ? kResponsePeak / peak : 0.0f;
  for (std::vector<float>& channel : taps) {
    for (float& v : channel) v *= scale;
    // Both channels get the same lead, so their timing against each other is kept; what was sample
    // 0 now sits at index kResponseLead. A channel without samples becomes the lead alone.
    channel.insert(channel.begin(), room::kResponseLead, 0.0f);
  }
  return taps;
}

}  // namespace wave::bench

// SPDX-License-Identifier: GPL-3.0-or-later
// A measured room impulse response for the bench (room=PATH): a two-channel WAV
// or FLAC file whose left channel is heard by the left microphone and right by
// the right, frame 0 being the moment the loudspeaker plays.
//
// Threads: any.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace wave::bench {

constexpr double kMaxResponseSeconds = 10.0;
constexpr int kMinResponseRate = 8000, kMaxResponseRate = 384000;  // frames per second
// The largest tap of both channels once scaled: a free-field direct sound at 0.5 m.
constexpr float kResponsePeak = 0.1f;

struct ResponseFile {
  int sampleRate = 0;
  std::array<std::vector<float>, 2> channels;  // left, right, as in the file
};

// Reads the file at `path`; null with the reason in `reason` (one English phrase
// beginning "the file ...") when it is missing or unreadable, not a sound file,
// not two channels, has no frames or only zeros, lasts more than
// kMaxResponseSeconds or has a sample rate outside kMinResponseRate to
// kMaxResponseRate.
std::shared_ptr<const ResponseFile> ReadResponseFile(const std::string& path, std::string* reason);

// The file's two responses at `frameRate`, in room::MicrophoneResponse's
// convention: resampled when the rates differ (libsamplerate's best sinc),
// scaled so that the largest tap of both is kResponsePeak, behind
// room::kResponseLead zeros.
std::array<std::vector<float>, 2> ResponseTaps(const ResponseFile& file, double frameRate);

}  // namespace wave::bench

// SPDX-License-Identifier: GPL-3.0-or-later
// The frames that the writer tests and their helper process feed to recordings.
#pragma once

#include <cstdint>
#include <vector>

namespace soundfile::test {

// The frames fed to recordings in the writer tests: any frame and channel has
// its own value, so a lost, repeated or swapped frame shows.
inline int16_t PatternSample(int64_t frame, int channel) {
  return static_cast<int16_t>(static_cast<uint16_t>(frame * 7919 + channel * 104729 + 17));
}

inline std::vector<int16_t> PatternFrames(int64_t first, int64_t frames, int channels) {
  std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[static_cast<size_t>(i * channels + c)] = PatternSample(first + i, c);
    }
  }
  return samples;
}

// Buffer sizes for feeding recordings: the device's 4096 frames and odd ones.
inline const std::vector<int64_t>& FeedSizes() {
  static const std::vector<int64_t> sizes = {4096, 1, 4095, 7, 4097, 333, 2048, 1000, 3};
  return sizes;
}

}  // namespace soundfile::test

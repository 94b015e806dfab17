// SPDX-License-Identifier: GPL-3.0-or-later
// How much of what precedes a click repeats from one click to the next. The
// program plays its click at a steady cycle, so that in a still room the
// reverberation of the clicks before lies under every click alike: an error it
// causes in the delay is the same in every click, and no number of clicks
// averages it away. Noise changes from click to click and does average away.
#pragma once

#include <cstdint>
#include <vector>

namespace measure {

class RepeatedBackground {
 public:
  explicit RepeatedBackground(double sampleRate);

  // How alike what precedes the click at `onset` on `channel` (the 1 ms ending
  // 0.5 ms before it, of an interleaved 16-bit stereo buffer of `frames` frames,
  // reaching back into the last buffer where the click comes early) and the
  // same frames before the last buffer's click are: their normalised
  // correlation, which estimates the share of that power which repeats (noise
  // alone correlates near 0, the reverberation of a steady cycle near 1). NaN
  // when the click came more than a frame from where it came then, when the last
  // buffer had none, or for a NaN `onset` (no click on the channel). Called for
  // every buffer of the recording, in order, for both channels: each call keeps
  // what the next one compares with.
  double Correlation(const int16_t* interleaved, int64_t frames, int channel, double onset);

  // The next buffer has no last one (a new run, or a gap in the recording).
  void Clear();

 private:
  struct Kept {
    std::vector<int16_t> before;  // what preceded the last click, as recorded
    bool click = false;           // `before` and `onset` hold
    double onset = 0;
    std::vector<int16_t> end;  // the last buffer's last frames, aligned to its end
    int ended = 0;             // how many of them hold
  };
  bool Read(const int16_t* interleaved, int64_t frames, int channel, int64_t begin);
  void KeepEnd(const int16_t* interleaved, int64_t frames, int channel);

  int length_ = 0, before_ = 0;  // frames read, and how far before the onset they end
  Kept kept_[2];
  std::vector<int16_t> read_;
};

}  // namespace measure

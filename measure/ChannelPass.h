// SPDX-License-Identifier: GPL-3.0-or-later
// Passes over one channel of interleaved 16-bit stereo frames (left first), four
// frames at a time with SSE2 where the compiler offers it. Integers throughout,
// so that the vector and the plain loop give the same answer.
#pragma once

#include <cstdint>

namespace measure {

struct ChannelSums {
  int64_t sum = 0;      // of the samples
  int64_t squares = 0;  // of their squares
};

// The sums over frames [begin, end) of `channel`; 0 <= begin, end within the input.
ChannelSums SumChannel(const int16_t* interleaved, int channel, int64_t begin, int64_t end);

// The first frame of [begin, end) of `channel` whose sample is `top` or more or
// `bottom` or less; `end` when there is none.
int64_t FirstOutside(const int16_t* interleaved, int channel, int64_t begin, int64_t end, int top,
                     int bottom);

// Frames [begin, end) of `channel` as floats, each sample times `scale` less
// `offset`, to out[0 .. end - begin).
void ChannelToFloat(const int16_t* interleaved, int channel, int64_t begin, int64_t end,
                    float scale, float offset, float* out);

}  // namespace measure

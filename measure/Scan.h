// SPDX-License-Identifier: GPL-3.0-or-later
// The one pass over a recorded buffer: per channel its mean, its noise, its peak
// and where it is; and whether both channels carry the same samples.
#pragma once

#include <cstdint>

#include "measure/DirectSound.h"
#include "measure/FirstArrival.h"

namespace measure {

struct BufferScan {
  ChannelLevel level[2];
  BlockPeaks blocks[2];    // each block's largest |x - mean|, fraction of full scale
  bool identical = false;  // every frame has L == R, and not all are zero
};

// Interleaved 16-bit stereo frames, frames > 0. The buffer is looked at in 16
// blocks: the extremes of each, the sums and squares of every other one. The
// mean is the median of those blocks' means, the noise the median of their variances (the
// click and its echoes fill only a few blocks); the peak is then looked for
// inside the one block that holds it. Without `noise` no squares are summed and
// the noise is NaN. The vectors: the widest the processor has (AVX2 where it
// has it, else SSE2), or SSE2 alone, which the tests hold against the widest.
enum class ScanVectors { kWidest, kSse2 };
BufferScan ScanBuffer(const int16_t* interleaved, int64_t frames, bool noise = true,
                      ScanVectors vectors = ScanVectors::kWidest);

}  // namespace measure

// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement on the bench's manual clock without the window: streamed through
// the wave layer as the window streams it, for the tests and benchmarks that hold
// the measurement engine against the room's exact answers.
#pragma once

#include <cstdint>
#include <functional>

#include "app/run/StreamFormat.h"
#include "platform/wave/Bench.h"

namespace wave::bench {

constexpr int kClickRunFrames = kStreamBufferFrames;

// Selects the bench on its manual clock in the room `settings`, opens an output
// and an input device (16-bit stereo at `frameRate`) and plays the click on the left output channel
// at the start of every output buffer, four buffers queued each way, until `buffers` buffers are
// recorded; hands each recorded buffer (interleaved stereo, `frames` frames) to `onBuffer`, then
// resets and closes both devices. Returns false, recording nothing, when a device cannot be opened.
//
// GUI thread, with no other bench device open.
bool RecordClicks(const Settings& settings, int buffers,
                  const std::function<void(const int16_t* samples, int frames)>& onBuffer,
                  uint32_t frameRate = kStreamFrameRate);

}  // namespace wave::bench

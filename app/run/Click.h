// SPDX-License-Identifier: GPL-3.0-or-later
// The click that every played buffer starts with, and the 16-bit little-endian
// stereo frames that buffers of both streams hold. Used by the measurement
// window and by the measurement from the command line.
//
// Plain functions on memory; any thread.
#pragma once

#include <cstdint>

#include "app/run/StreamFormat.h"

// The click: +full scale in frame 0, -full scale in frame 2, silence elsewhere, on
// the channels given; `frames` whole frames from `buffer` (any alignment).
void WriteClick(void* buffer, int32_t frames, bool left, bool right);

// One sample of a frame; memcpy keeps unaligned buffers defined.
int16_t LoadSample(const char* at);

// Copies `frames` frames of a device buffer into host-order interleaved samples.
void LoadFrames(const void* buffer, int32_t frames, int16_t* interleaved);

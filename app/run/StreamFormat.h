// SPDX-License-Identifier: GPL-3.0-or-later
// The format of both streams of a measurement, wherever they are opened (the
// measurement window, `zerdak measure`, the bench's click runs in the tests):
// 16-bit little-endian stereo frames at 44100 frames per second, 4096 frames
// per buffer, so that the click every buffer starts with comes every 92.88 ms.
#pragma once

#include <cstdint>

constexpr int32_t kStreamFrameRate = 44100;
constexpr int32_t kStreamChannels = 2;
constexpr int32_t kBytesPerSample = 2;
constexpr int32_t kBytesPerFrame = kStreamChannels * kBytesPerSample;
constexpr int32_t kStreamBufferFrames = 4096;
constexpr int32_t kStreamBufferBytes = kStreamBufferFrames * kBytesPerFrame;

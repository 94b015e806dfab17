// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run/Click.h"

#include <cstring>

namespace {

// Writes the click into playback buffers and decodes recorded ones byte by byte, so neither the
// buffer's alignment nor the machine's byte order matters.
constexpr int16_t kClickHigh = 32767;
constexpr int16_t kClickLow = -32767;

// One little-endian sample; memcpy keeps unaligned buffers defined.
void StoreSample(char* at, int16_t value) {
  // Unsigned, so that the shift works on the plain bit pattern: -32767 is 0x8001, stored as 01 80.
  const uint16_t bits = static_cast<uint16_t>(value);
  const unsigned char bytes[2] = {static_cast<unsigned char>(bits & 0xFF),
                                  static_cast<unsigned char>(bits >> 8)};
  std::memcpy(at, bytes, 2);
}

}  // namespace

int16_t LoadSample(const char* at) {
  unsigned char bytes[2];
  std::memcpy(bytes, at, 2);
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void WriteClick(void* buffer, int32_t frames, bool left, bool right) {
  char* frame = static_cast<char*>(buffer);
  for (int32_t i = 0; i < frames; ++i, frame += kBytesPerFrame) {
    // A buffer shorter than three frames gets no negative pulse.
    const int16_t v = i == 0 ? kClickHigh : (i == 2 ? kClickLow : 0);
    StoreSample(frame, left ? v : 0);
    StoreSample(frame + 2, right ? v : 0);
  }
}

void LoadFrames(const void* buffer, int32_t frames, int16_t* interleaved) {
  const char* at = static_cast<const char*>(buffer);
  // Counts samples, two per frame. With zero frames the buffer is not read, so it may be null
  // then.
  for (int32_t i = 0; i < 2 * frames; ++i, at += 2) interleaved[i] = LoadSample(at);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the round-trip tests: the measurement settings, a click with a
// sequence number in every played buffer, and an owner that keeps the recording.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/AudioIO.h"

namespace roundtrip {

constexpr int kFrames = 4096;
constexpr int32_t kBytes = kFrames * 4;

inline void Configure(TAudioIO* io) {
  io->SetBufferSize(kBytes);
  io->SetFrameRate(44100);
  io->SetStereo(true);
  io->SetWaveDevice(0);
}

// Writes the click into the left channel: +full scale at frame 0, -full scale
// at frame 2. The right channel carries `sequence` as 16 bits of +-half scale at
// frames 64, 72, ..., 184, so that a recording can tell the buffers apart.
inline void WriteClick(void* buffer, int32_t size, uint32_t sequence) {
  auto* samples = static_cast<int16_t*>(buffer);
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  samples[0] = 32767;
  samples[4] = -32767;
  for (int bit = 0; bit < 16; ++bit) {
    samples[2 * (64 + 8 * bit) + 1] = (sequence >> bit & 1) ? 16000 : -16000;
  }
}

inline void DeliverDue() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Recording {
  std::vector<int16_t> left;
  std::vector<int16_t> right;
  int buffers = 0;
  int badSizes = 0;
};

inline TBufferEvent RecordInto(Recording* recording) {
  return [recording](void* buffer, int32_t& size) {
    if (size != kBytes) ++recording->badSizes;
    const auto* samples = static_cast<const int16_t*>(buffer);
    for (int i = 0; i < size / 4; ++i) {
      recording->left.push_back(samples[2 * i]);
      recording->right.push_back(samples[2 * i + 1]);
    }
    ++recording->buffers;
    return true;
  };
}

}  // namespace roundtrip

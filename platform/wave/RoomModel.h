// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's room heard through impulse responses (the classroom, or a room
// file) at the bench's frame rate: one convolver per microphone.
//
// Threads: built and freed on the GUI thread (FFTW plans); the clock thread runs
// the convolvers of the one it holds.
#pragma once

#include <array>
#include <memory>

#include "platform/wave/Bench.h"
#include "platform/wave/Convolver.h"

namespace wave::detail {

struct RoomModel {
  // Left and right microphone; each hears sum over k of taps[k] * e(t - k), e
  // being the loudspeaker signal room::kResponseLead frames ahead.
  std::array<std::unique_ptr<Convolver>, 2> microphones;
};

// The model of the room `settings` describe at `frameRate`; null in free field.
std::unique_ptr<RoomModel> BuildRoomModel(const bench::Settings& settings, double frameRate);

}  // namespace wave::detail

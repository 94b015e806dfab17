// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave/RoomModel.h"

#include <utility>

#include "platform/wave/ResponseFile.h"

namespace wave::detail {

std::unique_ptr<RoomModel> BuildRoomModel(const bench::Settings& settings, double frameRate) {
  std::array<std::vector<float>, 2> taps;
  if (settings.room == bench::RoomKind::Classroom) {
    room::ClassroomResponse response =
        room::MakeClassroom(bench::ClassroomFor(settings), frameRate);
    for (int m = 0; m < 2; ++m) taps[size_t(m)] = std::move(response.microphone[m].taps);
  } else if (settings.room == bench::RoomKind::File && settings.responseFile) {
    taps = bench::ResponseTaps(*settings.responseFile, frameRate);
  } else {
    return nullptr;
  }
  auto model = std::make_unique<RoomModel>();
  for (int m = 0; m < 2; ++m)
    model->microphones[size_t(m)] = std::make_unique<Convolver>(taps[size_t(m)]);
  return model;
}

}  // namespace wave::detail

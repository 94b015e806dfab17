// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows sound libraries print nothing on the terminal: nothing to filter.
#include "platform/wave/LibraryChatter.h"

namespace wave::detail {

void FilterLibraryChatter() {}

MuteLibraryChatter::MuteLibraryChatter() = default;

MuteLibraryChatter::~MuteLibraryChatter() = default;

}  // namespace wave::detail

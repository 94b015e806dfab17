// SPDX-License-Identifier: GPL-3.0-or-later
// WASAPI, MME and WDM-KS print nothing and start no server.
#include "platform/wave/PortAudioHost.h"

namespace wave::detail {

void PrepareLibraries() {}

void KeepHostModulesLoaded() {}

}  // namespace wave::detail

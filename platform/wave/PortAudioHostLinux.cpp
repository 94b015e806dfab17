// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "platform/wave/LibraryChatter.h"
#include "platform/wave/PortAudioHost.h"

#ifdef ZERDAK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace wave::detail {

namespace {

#ifdef ZERDAK_HAVE_ALSA
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

void PrepareLibraries() {
  setenv("JACK_NO_START_SERVER", "1", 0);
#ifdef ZERDAK_HAVE_ALSA
  snd_lib_error_set_handler(&QuietAlsa);
#endif
  FilterLibraryChatter();
}

// Keeps every ALSA plugin module that is loaded now (and so the libraries it
// brought) loaded for good. Ending PortAudio ends ALSA's configuration, which
// unloads them; allocations their libraries made when they were loaded would
// then be left without an owner, and would be loaded and made again at the
// next start.
void KeepHostModulesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/alsa-lib/") != nullptr) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

PaDeviceIndex DefaultDevice(bool output, bool (*)(PaDeviceIndex, bool)) {
  // ALSA's "default" device, which a sound server serves where one runs.
  return output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
}

}  // namespace wave::detail

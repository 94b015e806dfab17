// SPDX-License-Identifier: GPL-3.0-or-later
// WASAPI, MME and WDM-KS print nothing and start no server. WASAPI is the
// sound system of Windows since Vista; MME, PortAudio's own default, resamples
// whatever the device runs at and serves where WASAPI's shared mode does not
// take the measurement's rate.
#include "platform/wave/PortAudioHost.h"

namespace wave::detail {

void PrepareLibraries() {}

void KeepHostModulesLoaded() {}

PaDeviceIndex DefaultDevice(bool output, bool (*measures)(PaDeviceIndex, bool)) {
  const PaHostApiIndex wasapi = Pa_HostApiTypeIdToHostApiIndex(paWASAPI);
  const PaHostApiInfo* info = wasapi < 0 ? nullptr : Pa_GetHostApiInfo(wasapi);
  if (info != nullptr) {
    const PaDeviceIndex device = output ? info->defaultOutputDevice : info->defaultInputDevice;
    if (device != paNoDevice && measures(device, output)) return device;
  }
  return output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
}

}  // namespace wave::detail

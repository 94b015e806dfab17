// SPDX-License-Identifier: GPL-3.0-or-later
// Starting PortAudio quietly and numbering its devices.
#include "platform/wave/PortAudioSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/wave/LibraryChatter.h"
#include "platform/wave/PortAudioHost.h"
#include "platform/wave/Wave.h"

namespace wave::detail {

namespace {

bool HasChannels(PaDeviceIndex index, bool output) {
  const PaDeviceInfo* info = index == paNoDevice ? nullptr : Pa_GetDeviceInfo(index);
  return info != nullptr && (output ? info->maxOutputChannels : info->maxInputChannels) > 0;
}

// Separates a device that answers but refuses the format (Unsupported) from one that fails with
// another error (Unavailable).
FormatCheck CheckFormat(PaDeviceIndex index, bool output) {
  if (index == paNoDevice) return FormatCheck::NoChannels;
  PaStreamParameters params{};
  params.device = index;
  params.channelCount = kCheckedChannels;
  params.sampleFormat = paInt16;
  params.suggestedLatency = SuggestedLatency(index, output, kMinLatency);
  switch (IsFormatSupported(params, output, kCheckedRate)) {
    case paFormatIsSupported:
      return FormatCheck::Supported;
    case paInvalidChannelCount:
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
      return FormatCheck::Unsupported;
    default:
      return FormatCheck::Unavailable;
  }
}

}  // namespace

// A device whose own high latency is 0.1 s gets 0.25 s when that is the least, and one with 0.4 s
// keeps its 0.4 s. An unknown device counts as 0 and so gets the least.
double SuggestedLatency(PaDeviceIndex index, bool output, double least) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
  const double own =
      info == nullptr ? 0.0
                      : (output ? info->defaultHighOutputLatency : info->defaultHighInputLatency);
  return std::max(own, least);
}

PaError IsFormatSupported(const PaStreamParameters& params, bool output, double rate) {
  return output ? Pa_IsFormatSupported(nullptr, &params, rate)
                : Pa_IsFormatSupported(&params, nullptr, rate);
}

bool PortAudioSystem::Ensure() {
  return running_ || Start();
}

bool PortAudioSystem::Restart() {
  if (running_) {
    // Has to come before Pa_Terminate, which unloads the modules this call pins.
    KeepHostModulesLoaded();
    MuteLibraryChatter mute;
    Pa_Terminate();
    running_ = false;
  }
  return Start();
}

bool PortAudioSystem::Start() {
  // Cleared before the start is tried, so that after a failure Index finds no device and Count
  // gives 0, instead of numbers from the earlier run.
  entries_.clear();
  devices_.clear();
  PaError error = paNoError;
  {
    MuteLibraryChatter mute;
    error = Pa_Initialize();
  }
  // PortAudio stays marked as not running, so the next Ensure tries the start again.
  if (error != paNoError) return false;
  running_ = true;
  Number();
  return true;
}

void PortAudioSystem::Number() {
  auto measures = [](PaDeviceIndex index, bool output) {
    return CheckFormat(index, output) == FormatCheck::Supported;
  };
  const PaDeviceIndex input = DefaultDevice(false, measures);
  const PaDeviceIndex output = DefaultDevice(true, measures);
  const Entry system{HasChannels(input, false) ? input : paNoDevice,
                     HasChannels(output, true) ? output : paNoDevice};
  // Added even when neither direction has a device, so that number 0 stays reserved for the
  // defaults and the others begin at 1.
  entries_.push_back(system);
  const PaDeviceIndex count = Pa_GetDeviceCount();
  for (PaDeviceIndex i = 0; i < count; ++i) {
    const Entry entry{HasChannels(i, false) ? i : paNoDevice,
                      HasChannels(i, true) ? i : paNoDevice};
    if (entry.input == paNoDevice && entry.output == paNoDevice) continue;
    // A direction is covered when the device lacks it or number 0 already opens it. With defaults
    // of input 2 and output 5, an output-only device 5 is skipped, but a device 2 that also has
    // outputs is listed, since number 0 does not reach those.
    const bool inputCovered = entry.input == paNoDevice || entry.input == system.input;
    const bool outputCovered = entry.output == paNoDevice || entry.output == system.output;
    if (inputCovered && outputCovered) continue;
    entries_.push_back(entry);
  }
  // A number is a position in entries_, so devices_ may be shorter: an empty number 0 is left out
  // of it while the others keep their numbers. Code that holds a DeviceInfo must use its number
  // field, not its place in the list.
  for (uint32_t number = 0; number < entries_.size(); ++number) {
    const Entry& entry = entries_[number];
    if (entry.input != paNoDevice || entry.output != paNoDevice) {
      devices_.push_back(Describe(number, entry));
    }
  }
}

DeviceInfo PortAudioSystem::Describe(uint32_t number, const Entry& entry) const {
  const PaDeviceInfo* in = entry.input == paNoDevice ? nullptr : Pa_GetDeviceInfo(entry.input);
  const PaDeviceInfo* out = entry.output == paNoDevice ? nullptr : Pa_GetDeviceInfo(entry.output);
  // Not null as long as the entry has a device in some direction, which Number checks before it
  // calls here. The output side gives the name and host API when both exist.
  const PaDeviceInfo* any = out ? out : in;
  DeviceInfo device;
  device.number = number;
  device.name = any->name;
  // Only number 0 can open two different devices: the defaults of each direction.
  if (in && out && in != out) device.name = std::string(out->name) + " / " + in->name;
  const PaHostApiInfo* host = Pa_GetHostApiInfo(any->hostApi);
  device.hostApi = host ? host->name : "";
  device.inputChannels = in ? in->maxInputChannels : 0;
  device.outputChannels = out ? out->maxOutputChannels : 0;
  // A direction without a device reports NoChannels, and PortAudio is not asked.
  device.record = CheckFormat(entry.input, false);
  device.play = CheckFormat(entry.output, true);
  return device;
}

PaDeviceIndex PortAudioSystem::Index(uint32_t number, bool output) const {
  // Mapped before the range check, so that the mapper reaches the defaults.
  if (number == WAVE_MAPPER) number = 0;
  if (number >= entries_.size()) return paNoDevice;
  return output ? entries_[number].output : entries_[number].input;
}

// Numbers of a direction may have gaps, so this is no upper bound for them: if number 0 has only
// an output and number 1 only an input, the input count is 1 although the input's number is 1.
uint32_t PortAudioSystem::Count(bool output) const {
  return static_cast<uint32_t>(std::count_if(
      entries_.begin(), entries_.end(),
      [output](const Entry& e) { return (output ? e.output : e.input) != paNoDevice; }));
}

}  // namespace wave::detail

// Wave devices on real sound cards through PortAudio: one PortAudio stream per
// open device, its callback feeding the common buffer hand-over.
//
// Device numbering: device 0 is the device the user's system plays and records
// on by default (PortAudio's default device, which on ALSA is the "default" PCM,
// routed to PulseAudio where one runs); after it come the other devices with
// output (or input) channels in PortAudio's own order.
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/wave/Device.h"

#ifdef ZERDAK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace wave::detail {

namespace {

#ifdef ZERDAK_HAVE_ALSA
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

constexpr double kMinLatency = 0.25;  // seconds

struct Stream {
  PaStream* stream = nullptr;
  PaDeviceIndex index = paNoDevice;
  bool running = false;
};

MMRESULT MapError(PaError error) {
  switch (error) {
    case paNoError:
      return MMSYSERR_NOERROR;
    case paInvalidDevice:
      return MMSYSERR_BADDEVICEID;
    case paDeviceUnavailable:
      return MMSYSERR_ALLOCATED;
    case paInvalidChannelCount:
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
    case paBadIODeviceCombination:
    case paIncompatibleStreamHostApi:
      return WAVERR_BADFORMAT;
    case paInsufficientMemory:
      return MMSYSERR_NOMEM;
    case paNotInitialized:
    case paHostApiNotFound:
    case paInvalidHostApi:
      return MMSYSERR_NODRIVER;
    default:
      return MMSYSERR_ERROR;
  }
}

int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
             PaStreamCallbackFlags flags, void* user) {
  auto* device = static_cast<Device*>(user);
  if (output != nullptr) {
    if (flags & paOutputUnderflow) device->CountXrun();
    device->Render(static_cast<uint8_t*>(output), static_cast<uint32_t>(frames));
  } else if (input != nullptr) {
    if (flags & paInputOverflow) device->CountXrun();
    device->Capture(static_cast<const uint8_t*>(input), static_cast<uint32_t>(frames));
  }
  return paContinue;
}

class PortAudio final : public Engine {
 public:
  uint32_t NumDevs(bool output) override {
    if (!Init()) return 0;
    return static_cast<uint32_t>((output ? outputs_ : inputs_).size());
  }

  MMRESULT Open(Device& device, uint32_t number) override {
    if (!Init()) return MMSYSERR_NODRIVER;
    const std::vector<PaDeviceIndex>& list = device.IsOutput() ? outputs_ : inputs_;
    if (list.empty()) return MMSYSERR_NODRIVER;
    const size_t ours = number == WAVE_MAPPER ? 0 : number;
    if (ours >= list.size()) return MMSYSERR_BADDEVICEID;
    auto* stream = new Stream;
    stream->index = list[ours];
    const PaStreamParameters params = Parameters(device, stream->index);
    const PaError check =
        device.IsOutput() ? Pa_IsFormatSupported(nullptr, &params, device.Format().nSamplesPerSec)
                          : Pa_IsFormatSupported(&params, nullptr, device.Format().nSamplesPerSec);
    if (check != paFormatIsSupported) {
      delete stream;
      const MMRESULT mapped = MapError(check);
      return mapped == MMSYSERR_NOERROR ? WAVERR_BADFORMAT : mapped;
    }
    device.backendData = stream;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Prepare(Device& device, const WAVEHDR&) override { return OpenStream(device); }

  // Playback starts with the first buffer written.
  MMRESULT Submit(Device& device, const WAVEHDR&) override {
    return device.IsOutput() ? StartStream(device) : MMSYSERR_NOERROR;
  }

  MMRESULT Start(Device& device) override { return StartStream(device); }

  void Close(Device& device) override {
    auto* stream = static_cast<Stream*>(device.backendData);
    if (stream == nullptr) return;
    if (stream->stream != nullptr) {
      // Abort returns once the callback has run for the last time.
      if (stream->running) Pa_AbortStream(stream->stream);
      Pa_CloseStream(stream->stream);
    }
    delete stream;
    device.backendData = nullptr;
  }

 private:
  bool Init() {
    if (tried_) return ready_;
    tried_ = true;
    // Never start a JACK server just to look for devices, and keep ALSA's and
    // JACK's probing messages off the terminal.
    setenv("JACK_NO_START_SERVER", "1", 0);
#ifdef ZERDAK_HAVE_ALSA
    snd_lib_error_set_handler(&QuietAlsa);
#endif
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    const PaError error = Pa_Initialize();
    std::fflush(stderr);
    if (saved >= 0 && null >= 0) ::dup2(saved, STDERR_FILENO);
    if (null >= 0) ::close(null);
    if (saved >= 0) ::close(saved);
    if (error != paNoError) return false;
    // PortAudio stays initialised until the process ends. Pa_Terminate at exit
    // would unload ALSA's plugin modules with allocations of theirs still alive,
    // which leak checkers then report without a module name to attribute them to.
    List(true, Pa_GetDefaultOutputDevice(), &outputs_);
    List(false, Pa_GetDefaultInputDevice(), &inputs_);
    ready_ = true;
    return true;
  }

  static void List(bool output, PaDeviceIndex preferred, std::vector<PaDeviceIndex>* list) {
    auto usable = [output](PaDeviceIndex i) {
      const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
      return info != nullptr && (output ? info->maxOutputChannels : info->maxInputChannels) > 0;
    };
    if (preferred != paNoDevice && usable(preferred)) list->push_back(preferred);
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
      if (i != preferred && usable(i)) list->push_back(i);
    }
  }

  static PaStreamParameters Parameters(const Device& device, PaDeviceIndex index) {
    const WAVEFORMATEX& f = device.Format();
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    PaStreamParameters params{};
    params.device = index;
    params.channelCount = f.nChannels;
    params.sampleFormat = f.wBitsPerSample == 8 ? paUInt8 : paInt16;
    // A generous latency: the measurement does not depend on it, but a sound
    // server that runs dry inserts silence and shifts everything after it.
    double latency = info == nullptr     ? 0.0
                     : device.IsOutput() ? info->defaultHighOutputLatency
                                         : info->defaultHighInputLatency;
    latency = std::max(latency, kMinLatency);
    latency = std::max(latency, 2.0 * device.firstBufferFrames / f.nSamplesPerSec);
    params.suggestedLatency = latency;
    params.hostApiSpecificStreamInfo = nullptr;
    return params;
  }

  // Opens the device's stream once, with one callback per buffer of the first
  // prepared header where the library allows it.
  static MMRESULT OpenStream(Device& device) {
    auto* stream = static_cast<Stream*>(device.backendData);
    if (stream->stream != nullptr) return MMSYSERR_NOERROR;
    const PaStreamParameters params = Parameters(device, stream->index);
    const double rate = device.Format().nSamplesPerSec;
    PaError error = paNoError;
    for (unsigned long frames : {static_cast<unsigned long>(device.firstBufferFrames),
                                 static_cast<unsigned long>(paFramesPerBufferUnspecified)}) {
      error = Pa_OpenStream(&stream->stream, device.IsOutput() ? nullptr : &params,
                            device.IsOutput() ? &params : nullptr, rate, frames, paClipOff,
                            &Callback, &device);
      if (error == paNoError) return MMSYSERR_NOERROR;
      stream->stream = nullptr;
      if (frames == paFramesPerBufferUnspecified) break;
    }
    return MapError(error);
  }

  // Opens the device's stream where that has not happened yet, and starts it once.
  static MMRESULT StartStream(Device& device) {
    if (MMRESULT r = OpenStream(device)) return r;
    auto* stream = static_cast<Stream*>(device.backendData);
    if (!stream->running) {
      const PaError error = Pa_StartStream(stream->stream);
      if (error != paNoError) return MapError(error);
      stream->running = true;
    }
    return MMSYSERR_NOERROR;
  }

  bool tried_ = false;
  bool ready_ = false;
  std::vector<PaDeviceIndex> outputs_;
  std::vector<PaDeviceIndex> inputs_;
};

}  // namespace

Engine* PortAudioEngine() {
  static PortAudio engine;
  return &engine;
}

}  // namespace wave::detail

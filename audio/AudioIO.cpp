// SPDX-License-Identifier: GPL-3.0-or-later
// The stream base: settings, wave format, header and buffer memory.
#include "audio/AudioIO.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Holds what playback and recording share: the settings, the wave format derived from them, and up
// to four headers and buffers. A format or ring setting takes effect at once while no device is
// open; otherwise it waits in Pending until ApplyDeferredSettings takes it over. DeriveFormat has
// to follow a change of format or size, because AlignedSize decides how much is allocated, and
// EnsureMemory brings the memory in line before a device is opened.
constexpr int kErrorTextSize = 256;

std::string ErrorText(wave::MMRESULT Code, bool Output) {
  char text[kErrorTextSize] = {};
  const wave::MMRESULT result = Output ? wave::waveOutGetErrorTextA(Code, text, kErrorTextSize)
                                       : wave::waveInGetErrorTextA(Code, text, kErrorTextSize);
  text[kErrorTextSize - 1] = '\0';
  std::string described(text, std::strlen(text));
  if (result != wave::MMSYSERR_NOERROR || described.empty()) {
    // The layer knows no text for this code: name the code instead.
    described =
        std::string(Output ? "Wave output error " : "Wave input error ") + std::to_string(Code);
  }
  return described;
}

bool AllocationRefused(std::size_t Bytes) {
  return TAudioIO::AllocationFailureHook && TAudioIO::AllocationFailureHook(Bytes);
}

}  // namespace

std::string DescribeOutputError(wave::MMRESULT Code) {
  return ErrorText(Code, true);
}
std::string DescribeInputError(wave::MMRESULT Code) {
  return ErrorText(Code, false);
}

std::function<bool(std::size_t)> TAudioIO::AllocationFailureHook;

TAudioIO::TAudioIO(QObject* Owner) : QObject(Owner) {
  FNumBuffers = 4;
  NominalSize = 8192;
  Running = false;
  FPaused = false;
  FWaveDevice = -1;
  FailureText.clear();
  PcmFormat.wFormatTag = wave::WAVE_FORMAT_PCM;
  PcmFormat.wBitsPerSample = 16;
  PcmFormat.nChannels = 1;
  PcmFormat.nSamplesPerSec = 22050;
  // Gives 2 bytes per frame, 44100 bytes per second and 8192 usable bytes, about 186 ms per
  // buffer; AcquireBuffers below needs that size.
  DeriveFormat();
  Buffers.fill(nullptr);
  AcquireHeaders();
  AcquireBuffers();
}

// Buffers go first, because ReleaseBuffers still writes lpData through the headers. A subclass has
// to close its device in its own destructor; by now its overrides are out of reach.
TAudioIO::~TAudioIO() {
  ReleaseBuffers();
  ReleaseHeaders();
}

void TAudioIO::SetBufferSize(int32_t Value) {
  const int32_t nominal = Value < 512 ? 512 : Value;
  if (DeviceOpen()) {
    Pending.NominalSize = nominal;
    return;
  }
  NominalSize = nominal;
  DeriveFormat();
  ReleaseBuffers();
  AcquireBuffers();
}

// Memory is left as it is: after a change from 2 to 4 the added slots may have no buffer until
// EnsureMemory runs.
void TAudioIO::SetNumBuffers(int32_t Value) {
  const int32_t count = Value < 2 ? 2 : (Value > 4 ? 4 : Value);
  if (DeviceOpen()) {
    Pending.NumBuffers = count;
    return;
  }
  FNumBuffers = count;
}

void TAudioIO::SetFrameRate(int32_t Value) {
  if (Value < 0) {
    throw std::out_of_range("FrameRate must not be negative: " + std::to_string(Value));
  }
  if (DeviceOpen()) {
    Pending.FrameRate = static_cast<uint32_t>(Value);
    return;
  }
  PcmFormat.nSamplesPerSec = static_cast<uint32_t>(Value);
  DeriveFormat();
}

void TAudioIO::SetStereo(bool Value) {
  const uint16_t channels = Value ? 2 : 1;
  if (DeviceOpen()) {
    Pending.Channels = channels;
    return;
  }
  PcmFormat.nChannels = channels;
  DeriveFormat();
}

void TAudioIO::SetQuantization(uint16_t Value) {
  const uint16_t bits = Value <= 8 ? 8 : 16;
  if (DeviceOpen()) {
    Pending.Bits = bits;
    return;
  }
  PcmFormat.wBitsPerSample = bits;
  DeriveFormat();
}

// Must run with the device closed, since it may free the buffers. All values are stored before the
// one DeriveFormat call, so new buffers fit the final format.
void TAudioIO::ApplyDeferredSettings() {
  Deferred pending = Pending;
  Pending = Deferred{};
  if (pending.NumBuffers) FNumBuffers = *pending.NumBuffers;
  if (pending.FrameRate) PcmFormat.nSamplesPerSec = *pending.FrameRate;
  if (pending.Channels) PcmFormat.nChannels = *pending.Channels;
  if (pending.Bits) PcmFormat.wBitsPerSample = *pending.Bits;
  if (pending.NominalSize) NominalSize = *pending.NominalSize;
  DeriveFormat();
  if (pending.NominalSize) {
    ReleaseBuffers();
    AcquireBuffers();
  }
}

void TAudioIO::HaltNow() {
  Running = false;
  Feeding = false;
}

void TAudioIO::HaltAfterQueued() {
  Feeding = false;
}

// Rounds down to whole frames from NominalSize, not from the last result, so nothing is lost for
// good: 514 bytes gives 512 in 16-bit stereo and 514 again after a switch to mono.
void TAudioIO::DeriveFormat() {
  PcmFormat.nBlockAlign = static_cast<uint16_t>(PcmFormat.wBitsPerSample / 8 * PcmFormat.nChannels);
  PcmFormat.nAvgBytesPerSec = PcmFormat.nBlockAlign * PcmFormat.nSamplesPerSec;
  // Block align is 1, 2 or 4 here, never 0.
  AlignedSize = NominalSize - NominalSize % PcmFormat.nBlockAlign;
}

// Clearing dwFlags also wipes the prepared mark, so this belongs before the headers are prepared,
// not while the device holds them.
void TAudioIO::ResetHeaders() {
  DeriveFormat();
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    wave::WAVEHDR* header = Headers[i];
    if (!header) continue;
    header->lpData = Buffers[i];
    header->dwBufferLength = static_cast<uint32_t>(AlignedSize);
    header->dwBytesRecorded = 0;
    header->dwUser = 0;
    header->dwFlags = 0;
    header->dwLoops = 0;
    header->lpNext = nullptr;
    header->reserved = 0;
  }
}

// Allocates four headers whatever FNumBuffers is, so a larger ring needs no new ones. The slots
// must be empty, as their pointers are overwritten.
bool TAudioIO::AcquireHeaders() {
  for (int i = 0; i < 4; ++i) {
    wave::WAVEHDR* block = nullptr;
    if (!AllocationRefused(sizeof(wave::WAVEHDR))) block = new (std::nothrow) wave::WAVEHDR{};
    if (!block) {
      ReleaseHeaders();
      FailureText = "Error allocating wave header memory";
      return false;
    }
    HeaderBlocks[i] = block;
    Headers[i] = block;
  }
  return true;
}

void TAudioIO::ReleaseHeaders() {
  for (int i = 0; i < 4; ++i) {
    delete HeaderBlocks[i];
    HeaderBlocks[i] = nullptr;
    Headers[i] = nullptr;
  }
}

bool TAudioIO::AcquireBuffers() {
  const std::size_t bytes = static_cast<std::size_t>(AlignedSize);
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    char* block = nullptr;
    // Zero-filled, so that a buffer never holds stale memory.
    if (!AllocationRefused(bytes)) block = new (std::nothrow) char[bytes]();
    if (!block) {
      ReleaseBuffers();
      FailureText = "Error allocating wave buffer memory";
      return false;
    }
    BufferBlocks[i] = block;
    Buffers[i] = block;
    if (Headers[i]) Headers[i]->lpData = Buffers[i];
  }
  BufferCapacity = AlignedSize;
  return true;
}

// Goes over four slots, not FNumBuffers: the ring may have shrunk since the buffers were
// allocated.
void TAudioIO::ReleaseBuffers() {
  for (int i = 0; i < 4; ++i) {
    delete[] BufferBlocks[i];
    BufferBlocks[i] = nullptr;
    Buffers[i] = nullptr;
    if (Headers[i]) Headers[i]->lpData = nullptr;
  }
  BufferCapacity = 0;
}

bool TAudioIO::EnsureMemory() {
  for (int i = 0; i < 4; ++i) {
    if (!Headers[i]) {
      ReleaseHeaders();
      if (!AcquireHeaders()) return false;
      break;
    }
  }
  // Buffers larger than needed are kept. A need that grew from 512 to 514 bytes, or a null slot in
  // a grown ring, forces a new set.
  bool covered = BufferCapacity >= AlignedSize;
  for (int32_t i = 0; i < FNumBuffers && covered; ++i) covered = Buffers[i] != nullptr;
  if (covered) return true;
  ReleaseBuffers();
  return AcquireBuffers();
}

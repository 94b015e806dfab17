// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-device layer: open / prepare / write or add / reset / close on output
// and input devices, with one notification per buffer delivered on the GUI thread
// as a Qt event to the callback object given at open.
//
// A device that stops on its own (unplugged, its sound server gone) gives back
// every queued buffer with its notification, as a reset does, and every later
// call on its handle but close answers MMSYSERR_DEVICEGONE. A sound device
// that does not answer (its sound server frozen) holds up a call only for the
// backend's short time limit: then the call answers MMSYSERR_NOTANSWERING.
//
// Threads: every function here is called on the GUI thread (the thread that runs
// the Qt event loop), unless its comment says otherwise. The device's own thread
// never calls back into this API.
#pragma once

#include <QEvent>
#include <cstdint>
#include <string>

class QObject;

namespace wave {

// ---- Records ---------------------------------------------------------------

constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

// A PCM format with its block alignment and byte rate worked out.
constexpr WAVEFORMATEX Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.wBitsPerSample = bits;
  f.nSamplesPerSec = rate;
  f.nBlockAlign = static_cast<uint16_t>(channels * (bits / 8));
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// Header flags.
constexpr uint32_t WHDR_DONE = 0x01;      // the device has finished with the buffer
constexpr uint32_t WHDR_PREPARED = 0x02;  // prepared for the device
constexpr uint32_t WHDR_INQUEUE = 0x10;   // queued on the device

struct WAVEHDR {
  char* lpData = nullptr;
  uint32_t dwBufferLength = 0;
  uint32_t dwBytesRecorded = 0;
  uintptr_t dwUser = 0;
  uint32_t dwFlags = 0;
  uint32_t dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  uintptr_t reserved = 0;
};
constexpr uint32_t kWaveHdrSize = 32;  // the header size that callers pass, as a check

// ---- Result codes (our own numbering) -----------------------------------------

using MMRESULT = uint32_t;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;        // unspecified error
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;  // device number out of range
constexpr MMRESULT MMSYSERR_ALLOCATED = 3;    // device already allocated
constexpr MMRESULT MMSYSERR_INVALHANDLE = 4;  // handle is not an open device
constexpr MMRESULT MMSYSERR_NODRIVER = 5;     // no sound driver
constexpr MMRESULT MMSYSERR_NOMEM = 6;        // out of memory
constexpr MMRESULT MMSYSERR_INVALPARAM = 7;   // invalid parameter
constexpr MMRESULT WAVERR_BADFORMAT = 8;      // unsupported wave format
constexpr MMRESULT WAVERR_STILLPLAYING = 9;   // buffers are still queued
constexpr MMRESULT WAVERR_UNPREPARED = 10;    // header not prepared
constexpr MMRESULT MMSYSERR_DEVICEGONE = 11;  // the device has vanished
// The device, or the sound server behind it, did not answer in time.
constexpr MMRESULT MMSYSERR_NOTANSWERING = 12;

constexpr uint32_t WAVE_MAPPER = 0xFFFFFFFFu;  // device number -1: the default device
constexpr uint32_t CALLBACK_WINDOW = 0x00010000u;
constexpr uint32_t WAVE_ALLOWSYNC = 0x0002u;

// ---- Notifications --------------------------------------------------------------

constexpr int MM_WOM_OPEN = 0x3BB;
constexpr int MM_WOM_CLOSE = 0x3BC;
constexpr int MM_WOM_DONE = 0x3BD;
constexpr int MM_WIM_OPEN = 0x3BE;
constexpr int MM_WIM_CLOSE = 0x3BF;
constexpr int MM_WIM_DATA = 0x3C0;

// Qt reserves event types below QEvent::User, so a message number m travels as
// the event type QEvent::User + m.
inline QEvent::Type EventType(int message) {
  return static_cast<QEvent::Type>(QEvent::User + message);
}

struct OutputDevice;
struct InputDevice;
using HWAVEOUT = OutputDevice*;
using HWAVEIN = InputDevice*;

class WaveEvent : public QEvent {
 public:
  WaveEvent(int message, void* device, WAVEHDR* header)
      : QEvent(EventType(message)), message_(message), device_(device), header_(header) {}
  int Message() const { return message_; }
  void* Device() const { return device_; }     // the handle the notification belongs to
  WAVEHDR* Header() const { return header_; }  // the returned buffer (done/data only)

 private:
  int message_;
  void* device_;
  WAVEHDR* header_;
};

// ---- Output ---------------------------------------------------------------------

// Opens output device `device` (WAVE_MAPPER for the default). Notifications go to
// `callback` as WaveEvents: MM_WOM_OPEN after the open, one MM_WOM_DONE per
// written buffer in write order (buffers given back by a reset included), and
// MM_WOM_CLOSE last; nothing arrives after MM_WOM_CLOSE.
MMRESULT waveOutOpen(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format,
                     QObject* callback, uintptr_t instance, uint32_t flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, uint32_t size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, uint32_t size);
// Queues a prepared buffer; it plays after the buffers queued before it.
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, uint32_t size);
MMRESULT waveOutPause(HWAVEOUT handle);
MMRESULT waveOutRestart(HWAVEOUT handle);
// Stops at once and gives every queued buffer back, each with its MM_WOM_DONE.
MMRESULT waveOutReset(HWAVEOUT handle);
// Refused with WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT handle);
// Copies the text of `code` (at most size - 1 characters, zero-terminated).
MMRESULT waveOutGetErrorTextA(MMRESULT code, char* text, uint32_t size);
// How many devices can be opened for output (0: none). Their numbers come
// from wave::ListDevices (Devices.h); 0 is always the default device.
uint32_t waveOutGetNumDevs();

// ---- Input ----------------------------------------------------------------------

// As waveOutOpen, with MM_WIM_OPEN, MM_WIM_DATA (one per added buffer, in add
// order, dwBytesRecorded set) and MM_WIM_CLOSE.
MMRESULT waveInOpen(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, QObject* callback,
                    uintptr_t instance, uint32_t flags);
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, uint32_t size);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, uint32_t size);
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, uint32_t size);
MMRESULT waveInStart(HWAVEIN handle);
// Stops recording and gives every queued buffer back, each with its MM_WIM_DATA.
MMRESULT waveInReset(HWAVEIN handle);
MMRESULT waveInClose(HWAVEIN handle);
MMRESULT waveInGetErrorTextA(MMRESULT code, char* text, uint32_t size);
// As waveOutGetNumDevs, for input.
uint32_t waveInGetNumDevs();

// ---- Device statistics ------------------------------------------------------------

struct DeviceStats {
  uint64_t frames = 0;         // frames the device has run through since it was opened
  uint64_t droppedFrames = 0;  // input: frames recorded while no buffer was queued (overruns)
  uint64_t silentFrames = 0;   // output: frames played as silence for want of a buffer
  uint64_t xruns = 0;          // over- and underflows reported by the sound system
};
MMRESULT waveOutGetStats(HWAVEOUT handle, DeviceStats* stats);
MMRESULT waveInGetStats(HWAVEIN handle, DeviceStats* stats);

// ---- Backend choice ---------------------------------------------------------------

enum class Backend { PortAudio, Bench, Fault };

// The backend for the whole process: from ZERDAK_AUDIO ("portaudio", the default,
// or "bench") on first use, or as set by SelectBackend. Selecting is refused
// (returns false) while any device is open.
Backend CurrentBackend();
bool SelectBackend(Backend backend);
// The backend named by ZERDAK_AUDIO ("portaudio" when unset). An unknown name is
// refused: returns false with `error` naming it (CurrentBackend then uses
// PortAudio).
bool BackendFromEnvironment(Backend* backend, std::string* error);

}  // namespace wave

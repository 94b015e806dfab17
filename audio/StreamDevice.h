// SPDX-License-Identifier: GPL-3.0-or-later
// The device half that the playback and the recording stream share: opening and
// preparing the device, queueing the next slot of the ring, halting, closing,
// and the callback objects' handling of the open, close and buffer
// notifications. Each direction hands in its table of device operations; what
// differs (priming or starting the stream, the step on a returned buffer) stays
// with the stream.
//
// Used only inside the streams' own sources. Everything here runs on the GUI
// thread.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "audio/AudioIO.h"

// One direction's operations of the wave-device layer, and its texts and
// notification numbers.
template <typename Handle>
struct TDeviceOps {
  wave::MMRESULT (*Open)(Handle* Device, uint32_t Number, const wave::WAVEFORMATEX* Format,
                         QObject* Callback, uintptr_t Instance, uint32_t Flags);
  wave::MMRESULT (*PrepareHeader)(Handle Device, wave::WAVEHDR* Header, uint32_t Size);
  wave::MMRESULT (*UnprepareHeader)(Handle Device, wave::WAVEHDR* Header, uint32_t Size);
  // Queues a prepared buffer: waveOutWrite or waveInAddBuffer.
  wave::MMRESULT (*QueueHeader)(Handle Device, wave::WAVEHDR* Header, uint32_t Size);
  wave::MMRESULT (*Reset)(Handle Device);
  wave::MMRESULT (*Close)(Handle Device);
  std::string (*Describe)(wave::MMRESULT Code);
  const char* AlreadyOpenText;  // FailureText of a Launch on an open device
  const char* LostText;         // before the layer's text, when the device has vanished
  int OpenMessage;              // MM_WOM_OPEN / MM_WIM_OPEN
  int CloseMessage;             // MM_WOM_CLOSE / MM_WIM_CLOSE
  int BufferMessage;            // MM_WOM_DONE / MM_WIM_DATA
};

// The shared steps on a stream (TAudioOut or TAudioIn) and its callback object.
template <typename Stream>
class TStreamDevice {
 public:
  using Handle = decltype(Stream::DeviceHandle);
  using Ops = TDeviceOps<Handle>;
  using Window = std::remove_pointer_t<decltype(std::declval<Stream&>().NotifyWindow.data())>;

  static bool Launch(Stream& S, Stream** Holder) {
    if (!S.EngageDevice(Holder) || !S.BeginStreaming()) return false;
    emit S.StreamStarted();
    return true;
  }

  // Opens the device with a new callback object and prepares every slot of the
  // ring; on success the counters start from nothing and the stream is feeding
  // and running. False with FailureText set, the device closed.
  static bool Open(Stream& S, const Ops& Device, Stream** Holder) {
    if (S.IsOpen) {
      S.FailureText = Device.AlreadyOpenText;
      return false;
    }
    if (!S.EnsureMemory()) return false;
    ++S.Opening;
    S.NextSlot = 0;
    QObject* parent = S.parent() ? S.parent() : &S;
    S.NotifyWindow = new Window(parent, &S, Holder);
    const wave::MMRESULT opened =
        Device.Open(&S.DeviceHandle, static_cast<uint32_t>(S.FWaveDevice), &S.PcmFormat,
                    S.NotifyWindow, 0, wave::CALLBACK_WINDOW | wave::WAVE_ALLOWSYNC);
    if (opened != wave::MMSYSERR_NOERROR) {
      S.FailureText = Device.Describe(opened);
      // No notification will ever reach this object.
      S.NotifyWindow->deleteLater();
      return false;
    }
    S.IsOpen = true;
    S.ResetHeaders();
    for (int32_t i = 0; i < S.FNumBuffers; ++i) {
      const wave::MMRESULT prepared =
          Device.PrepareHeader(S.DeviceHandle, S.Headers[i], wave::kWaveHdrSize);
      if (prepared != wave::MMSYSERR_NOERROR) {
        S.FailureText = Device.Describe(prepared);
        S.ReleaseDevice();
        return false;
      }
    }
    S.InFlight = 0;
    S.ReturnedCount = 0;
    S.FillCount = 0;
    S.Feeding = true;
    S.Running = true;
    return true;
  }

  // Queues the slot at NextSlot and moves the ring on. A refused buffer stops
  // the feeding (the queued ones drain) and leaves NextSlot, so that the next
  // try queues the same slot. A device that has vanished holds no buffer any
  // more and takes none: the stream ends at once, its close reported by OnStop.
  static bool QueueSlot(Stream& S, const Ops& Device) {
    if (!S.IsOpen) return false;
    wave::WAVEHDR* header = S.Headers[S.NextSlot];
    // Re-arms a header that came back, without preparing it again.
    header->dwFlags = wave::WHDR_PREPARED;
    const wave::MMRESULT queued = Device.QueueHeader(S.DeviceHandle, header, wave::kWaveHdrSize);
    if (queued == wave::MMSYSERR_DEVICEGONE) {
      S.FailureText = Device.LostText + Device.Describe(queued);
      HaltNow(S);
      return false;
    }
    if (queued != wave::MMSYSERR_NOERROR) {
      S.FailureText = Device.Describe(queued);
      S.HaltAfterQueued();
      return false;
    }
    S.NextSlot = (S.NextSlot + 1) % S.FNumBuffers;
    return true;
  }

  // Stops at once: the close gives back every queued buffer, none reaches the
  // owner. Nothing on a closed stream.
  static void HaltNow(Stream& S) {
    if (!S.IsOpen) return;
    S.Running = false;
    S.Feeding = false;
    S.ReleaseDevice();
  }

  // Hands out no more buffers; the queued ones come back and the last one
  // closes the device. Nothing on a closed stream.
  static void HaltAfterQueued(Stream& S) {
    if (S.IsOpen) S.Feeding = false;
  }

  static void Close(Stream& S, const Ops& Device) {
    S.Running = false;
    // Both directions reset before they unprepare and close. The reset gives
    // back every buffer the device still holds, each with its notification
    // (which finds the stream closed and only counts it), so every header is
    // unprepared for real and the close cannot be refused for buffers still
    // queued: once IsOpen falls, the device no longer reaches memory that may be
    // freed or handed to the next opening. A device that holds nothing gives
    // nothing back.
    Device.Reset(S.DeviceHandle);
    for (int32_t i = 0; i < S.FNumBuffers; ++i) {
      Device.UnprepareHeader(S.DeviceHandle, S.Headers[i], wave::kWaveHdrSize);
    }
    Device.Close(S.DeviceHandle);
    S.IsOpen = false;
    S.ApplyDeferredSettings();
    emit S.StreamStopped();
  }

  // The component that a callback object serves: reached through the owner's
  // variable; a component that no longer exists, or one the variable no longer
  // names, gets nothing.
  static Stream* Target(Stream* Component, Stream* const* Holder) {
    if (!Component) return nullptr;
    Stream* held = Holder ? *Holder : Component;
    return held == Component ? Component : nullptr;
  }

  // Handles a notification at callback object W of the component it serves
  // (null: none); BufferStep is the component's step on a returned buffer.
  // False for any other event.
  static bool Notify(Window& W, Stream* Component, QEvent* Event, const Ops& Device,
                     void (Stream::*BufferStep)(Window*)) {
    const QEvent::Type type = Event->type();
    if (type == wave::EventType(Device.BufferMessage)) {
      if (Component) (Component->*BufferStep)(&W);
      return true;
    }
    if (type == wave::EventType(Device.OpenMessage)) {
      if (Component && Component->OnStart()) Component->OnStart()(&W);
      return true;
    }
    if (type == wave::EventType(Device.CloseMessage)) {
      if (Component && Component->OnStop()) Component->OnStop()(&W);
      // Nothing arrives after the close: this opening is over.
      W.deleteLater();
      return true;
    }
    return false;
  }
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The playback stream and its callback object.
#include "audio/StreamDevice.h"

using namespace wave;

namespace {

using Shared = TStreamDevice<TAudioOut>;

const Shared::Ops kOutputDevice = {
    waveOutOpen,
    waveOutPrepareHeader,
    waveOutUnprepareHeader,
    waveOutWrite,
    waveOutReset,
    waveOutClose,
    DescribeOutputError,
    "Wave output device is already open",
    "Wave output device lost: ",
    MM_WOM_OPEN,
    MM_WOM_CLOSE,
    MM_WOM_DONE,
};

}  // namespace

// ---- TCallBackWinOut ----------------------------------------------------------

TCallBackWinOut::TCallBackWinOut(QObject* Parent, TAudioOut* Component, TAudioOut** Holder)
    : QObject(Parent), Holder(Holder), Component(Component) {}

TAudioOut* TCallBackWinOut::Target() const {
  return Shared::Target(Component.data(), Holder);
}

bool TCallBackWinOut::event(QEvent* Event) {
  return Shared::Notify(*this, Target(), Event, kOutputDevice, &TAudioOut::DoneStep) ||
         QObject::event(Event);
}

// ---- TAudioOut ----------------------------------------------------------------

TAudioOut::TAudioOut(QObject* Owner) : TAudioIO(Owner) {}

TAudioOut::~TAudioOut() {
  // The device must not go on reading buffers that are about to be freed.
  HaltNow();
}

void TAudioOut::SetPaused(bool Value) {
  FPaused = Value;
  if (Running && IsOpen) {
    if (Value) {
      waveOutPause(DeviceHandle);
    } else {
      waveOutRestart(DeviceHandle);
    }
  }
}

bool TAudioOut::Launch(TAudioOut** Holder) {
  return Shared::Launch(*this, Holder);
}

void TAudioOut::HaltNow() {
  Shared::HaltNow(*this);
}

void TAudioOut::HaltAfterQueued() {
  Shared::HaltAfterQueued(*this);
}

bool TAudioOut::EngageDevice(TAudioOut** Holder) {
  if (!Shared::Open(*this, kOutputDevice, Holder)) return false;
  PrimedSlots = 0;
  const uint64_t opening = Opening;
  if (!FillSlot(0, AlignedSize)) {
    if (IsOpen && Opening == opening) ReleaseDevice();
    FailureText = "There must be at least one filled buffer";
    return false;
  }
  PrimedSlots = 1;
  // Priming stops at the first declined slot: the ring stays in order and only
  // filled slots are queued.
  for (int32_t i = 1; i < FNumBuffers; ++i) {
    if (!FillSlot(i, AlignedSize)) break;
    PrimedSlots = i + 1;
  }
  if (!IsOpen || Opening != opening) {
    // The owner halted the stream from inside its fill event.
    FailureText = "There must be at least one filled buffer";
    return false;
  }
  return true;
}

bool TAudioOut::BeginStreaming() {
  if (!IsOpen) return false;
  Running = true;
  if (FPaused) waveOutPause(DeviceHandle);
  if (!SubmitSlot()) {
    if (IsOpen) ReleaseDevice();
    return false;
  }
  // The remaining primed slots; a failed write leaves NextSlot, so the next try
  // writes the same slot again. A device that vanished meanwhile is closed.
  for (int32_t i = 1; i < PrimedSlots; ++i) SubmitSlot();
  return IsOpen;
}

bool TAudioOut::SubmitSlot() {
  // InFlight follows the fills, not the writes.
  return Shared::QueueSlot(*this, kOutputDevice);
}

bool TAudioOut::FillSlot(int32_t Index, int32_t Size) {
  if (!Feeding) return false;
  bool filled = false;
  if (FOnFillBuffer) {
    // A copy: the owner may replace its event from inside it.
    const TBufferEvent event = FOnFillBuffer;
    const int32_t aligned = AlignedSize;
    filled = event(Buffers[Index], Size);
    // Whatever the owner returns, the length stays within the buffer.
    if (Size < 0) Size = 0;
    if (Size > aligned) Size = aligned;
    Headers[Index]->dwBufferLength = static_cast<uint32_t>(Size);
  }
  if (filled) ++FillCount;
  InFlight = FillCount - ReturnedCount;
  return filled;
}

void TAudioOut::DoneStep(TCallBackWinOut* Window) {
  if (Window != NotifyWindow.data()) return;  // a notification of an earlier opening
  ++ReturnedCount;
  InFlight = FillCount - ReturnedCount;
  if (!IsOpen) {
    // Given back by the reset of a halted stream: counted, nothing more.
    return;
  }
  Running = InFlight > 0;
  if (!Running) {
    // This buffer ends the stream: nothing more is filled or queued, so the
    // device holds no buffer when it is closed.
    Feeding = false;
    ReleaseDevice();
    return;
  }
  const uint64_t opening = Opening;
  // A filled buffer counts in InFlight, so it is written even when the owner
  // called HaltAfterQueued from inside its fill event: it plays with the rest,
  // and the stream closes once it is back. After a HaltNow from inside the
  // event the device is closed, or belongs to a newer opening.
  if (FillSlot(NextSlot, AlignedSize) && IsOpen && Opening == opening) SubmitSlot();
}

void TAudioOut::ReleaseDevice() {
  Running = false;
  // Closing leaves the stream unpaused; with Running clear this only stores.
  SetPaused(false);
  Shared::Close(*this, kOutputDevice);
}

// The playback stream and its callback object.
#include "audio/AudioIO.h"

using namespace wave;

// ---- TCallBackWinOut ----------------------------------------------------------

TCallBackWinOut::TCallBackWinOut(QObject* Parent, TAudioOut* Component, TAudioOut** Holder)
    : QObject(Parent), Holder(Holder), Component(Component) {}

TAudioOut* TCallBackWinOut::Target() const {
  // The component is reached through the owner's variable; a component that no
  // longer exists, or one the variable no longer names, gets nothing.
  TAudioOut* component = Component.data();
  if (!component) return nullptr;
  TAudioOut* held = Holder ? *Holder : component;
  return held == component ? component : nullptr;
}

bool TCallBackWinOut::event(QEvent* Event) {
  const QEvent::Type type = Event->type();
  if (type == EventType(MM_WOM_DONE)) {
    if (TAudioOut* component = Target()) component->DoneStep(this);
    return true;
  }
  if (type == EventType(MM_WOM_OPEN)) {
    if (TAudioOut* component = Target()) {
      if (component->OnStart()) component->OnStart()(this);
    }
    return true;
  }
  if (type == EventType(MM_WOM_CLOSE)) {
    if (TAudioOut* component = Target()) {
      if (component->OnStop()) component->OnStop()(this);
    }
    // Nothing arrives after the close: this opening is over.
    deleteLater();
    return true;
  }
  return QObject::event(Event);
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
  if (!EngageDevice(Holder)) return false;
  return BeginStreaming();
}

void TAudioOut::HaltNow() {
  if (!IsOpen) return;
  Running = false;
  Feeding = false;
  waveOutReset(DeviceHandle);
  ReleaseDevice();
}

void TAudioOut::HaltAfterQueued() {
  if (IsOpen) Feeding = false;
}

bool TAudioOut::EngageDevice(TAudioOut** Holder) {
  if (IsOpen) {
    FailureText = "Wave output device is already open";
    return false;
  }
  if (!EnsureMemory()) return false;
  ++Opening;
  NextSlot = 0;
  PrimedSlots = 0;
  QObject* parent = this->parent() ? this->parent() : this;
  NotifyWindow = new TCallBackWinOut(parent, this, Holder);
  const MMRESULT opened = waveOutOpen(&DeviceHandle, static_cast<uint32_t>(FWaveDevice), &PcmFormat,
                                      NotifyWindow, 0, CALLBACK_WINDOW | WAVE_ALLOWSYNC);
  if (opened != MMSYSERR_NOERROR) {
    FailureText = DescribeOutputError(opened);
    // No notification will ever reach this object.
    NotifyWindow->deleteLater();
    return false;
  }
  IsOpen = true;
  ResetHeaders();
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    const MMRESULT prepared = waveOutPrepareHeader(DeviceHandle, Headers[i], kWaveHdrSize);
    if (prepared != MMSYSERR_NOERROR) {
      FailureText = DescribeOutputError(prepared);
      ReleaseDevice();
      return false;
    }
  }
  InFlight = 0;
  ReturnedCount = 0;
  FillCount = 0;
  Feeding = true;
  Running = true;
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
  // writes the same slot again.
  for (int32_t i = 1; i < PrimedSlots; ++i) SubmitSlot();
  return true;
}

bool TAudioOut::SubmitSlot() {
  if (!IsOpen) return false;
  WAVEHDR* header = Headers[NextSlot];
  header->dwFlags = WHDR_PREPARED;
  const MMRESULT written = waveOutWrite(DeviceHandle, header, kWaveHdrSize);
  if (written != MMSYSERR_NOERROR) {
    FailureText = DescribeOutputError(written);
    HaltAfterQueued();
    return false;
  }
  NextSlot = (NextSlot + 1) % FNumBuffers;
  return true;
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
  // The owner may have halted the stream from inside its fill event.
  if (FillSlot(NextSlot, AlignedSize) && IsOpen && Feeding && Opening == opening) SubmitSlot();
}

void TAudioOut::ReleaseDevice() {
  Running = false;
  SetPaused(false);
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    waveOutUnprepareHeader(DeviceHandle, Headers[i], kWaveHdrSize);
  }
  if (waveOutClose(DeviceHandle) == WAVERR_STILLPLAYING) {
    // A buffer is still queued: take it back so that the device really closes
    // before its buffers can be freed or reused.
    waveOutReset(DeviceHandle);
    for (int32_t i = 0; i < FNumBuffers; ++i) {
      waveOutUnprepareHeader(DeviceHandle, Headers[i], kWaveHdrSize);
    }
    waveOutClose(DeviceHandle);
  }
  IsOpen = false;
  ApplyDeferredSettings();
}

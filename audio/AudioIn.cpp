// The recording stream and its callback object.
#include "audio/AudioIO.h"

using namespace wave;

// ---- TCallBackWinIn -----------------------------------------------------------

TCallBackWinIn::TCallBackWinIn(QObject* Parent, TAudioIn* Component, TAudioIn** Holder)
    : QObject(Parent), Holder(Holder), Component(Component) {}

TAudioIn* TCallBackWinIn::Target() const {
  TAudioIn* component = Component.data();
  if (!component) return nullptr;
  TAudioIn* held = Holder ? *Holder : component;
  return held == component ? component : nullptr;
}

bool TCallBackWinIn::event(QEvent* Event) {
  const QEvent::Type type = Event->type();
  if (type == EventType(MM_WIM_DATA)) {
    if (TAudioIn* component = Target()) component->DataStep(this);
    return true;
  }
  if (type == EventType(MM_WIM_OPEN)) {
    if (TAudioIn* component = Target()) {
      if (component->OnStart()) component->OnStart()(this);
    }
    return true;
  }
  if (type == EventType(MM_WIM_CLOSE)) {
    if (TAudioIn* component = Target()) {
      if (component->OnStop()) component->OnStop()(this);
    }
    deleteLater();
    return true;
  }
  return QObject::event(Event);
}

// ---- TAudioIn -----------------------------------------------------------------

TAudioIn::TAudioIn(QObject* Owner) : TAudioIO(Owner) {}

TAudioIn::~TAudioIn() {
  // The device must not go on writing into buffers that are about to be freed.
  HaltNow();
}

bool TAudioIn::Launch(TAudioIn** Holder) {
  if (!EngageDevice(Holder)) return false;
  return BeginStreaming();
}

void TAudioIn::HaltNow() {
  if (!IsOpen) return;
  Running = false;
  Feeding = false;
  waveInReset(DeviceHandle);
  ReleaseDevice();
}

void TAudioIn::HaltAfterQueued() {
  if (IsOpen) Feeding = false;
}

bool TAudioIn::EngageDevice(TAudioIn** Holder) {
  if (IsOpen) {
    FailureText = "Wave Input device is already open";
    return false;
  }
  if (!EnsureMemory()) return false;
  ++Opening;
  NextSlot = 0;
  QObject* parent = this->parent() ? this->parent() : this;
  NotifyWindow = new TCallBackWinIn(parent, this, Holder);
  const MMRESULT opened = waveInOpen(&DeviceHandle, static_cast<uint32_t>(FWaveDevice), &PcmFormat,
                                     NotifyWindow, 0, CALLBACK_WINDOW | WAVE_ALLOWSYNC);
  if (opened != MMSYSERR_NOERROR) {
    FailureText = DescribeInputError(opened);
    NotifyWindow->deleteLater();
    return false;
  }
  IsOpen = true;
  ResetHeaders();
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    const MMRESULT prepared = waveInPrepareHeader(DeviceHandle, Headers[i], kWaveHdrSize);
    if (prepared != MMSYSERR_NOERROR) {
      FailureText = DescribeInputError(prepared);
      ReleaseDevice();
      return false;
    }
  }
  InFlight = 0;
  ReturnedCount = 0;
  FillCount = 0;
  Feeding = true;
  Running = true;
  return true;
}

bool TAudioIn::BeginStreaming() {
  if (!IsOpen) return false;
  const MMRESULT started = waveInStart(DeviceHandle);
  if (started != MMSYSERR_NOERROR) {
    ReleaseDevice();
    FailureText = "Error starting wave record: " + DescribeInputError(started);
    return false;
  }
  Running = true;
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    if (!SubmitSlot()) {
      if (IsOpen) ReleaseDevice();
      return false;
    }
  }
  return true;
}

bool TAudioIn::SubmitSlot() {
  if (!IsOpen) return false;
  WAVEHDR* header = Headers[NextSlot];
  header->dwFlags = WHDR_PREPARED;
  const MMRESULT added = waveInAddBuffer(DeviceHandle, header, kWaveHdrSize);
  if (added != MMSYSERR_NOERROR) {
    FailureText = DescribeInputError(added);
    HaltAfterQueued();
    return false;
  }
  NextSlot = (NextSlot + 1) % FNumBuffers;
  ++InFlight;
  return true;
}

bool TAudioIn::DeliverBuffer(void* Buffer, int32_t Size) {
  if (!Feeding) return false;
  if (!FOnBufferFilled) return true;
  // A copy: the owner may replace its event from inside it. What it leaves in
  // Size is not used.
  const TBufferEvent event = FOnBufferFilled;
  return event(Buffer, Size);
}

void TAudioIn::DataStep(TCallBackWinIn* Window) {
  if (Window != NotifyWindow.data()) return;  // a notification of an earlier opening
  --InFlight;
  if (!IsOpen) {
    // Given back by the reset of a halted stream: counted, nothing more.
    return;
  }
  Running = InFlight > 0;
  const uint64_t opening = Opening;
  const bool done = DeliverBuffer(Buffers[NextSlot], AlignedSize);
  if (!IsOpen || Opening != opening) return;  // halted from inside the event
  // The buffer that ends the stream is handed over but not queued again, so the
  // device is empty when it is closed.
  if (done && Running && Feeding) SubmitSlot();
  if (!Running) {
    Feeding = false;
    ReleaseDevice();
  }
}

void TAudioIn::ReleaseDevice() {
  Running = false;
  for (int32_t i = 0; i < FNumBuffers; ++i) {
    waveInUnprepareHeader(DeviceHandle, Headers[i], kWaveHdrSize);
  }
  waveInReset(DeviceHandle);
  if (waveInClose(DeviceHandle) == WAVERR_STILLPLAYING) {
    waveInReset(DeviceHandle);
    for (int32_t i = 0; i < FNumBuffers; ++i) {
      waveInUnprepareHeader(DeviceHandle, Headers[i], kWaveHdrSize);
    }
    waveInClose(DeviceHandle);
  }
  IsOpen = false;
  ApplyDeferredSettings();
}

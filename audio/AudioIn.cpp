// SPDX-License-Identifier: GPL-3.0-or-later
// The recording stream and its callback object.
#include "audio/StreamDevice.h"

using namespace wave;

namespace {

using Shared = TStreamDevice<TAudioIn>;

const Shared::Ops kInputDevice = {
    waveInOpen,
    waveInPrepareHeader,
    waveInUnprepareHeader,
    waveInAddBuffer,
    waveInReset,
    waveInClose,
    DescribeInputError,
    "Wave Input device is already open",
    "Wave input device lost: ",
    MM_WIM_OPEN,
    MM_WIM_CLOSE,
    MM_WIM_DATA,
};

}  // namespace

// ---- TCallBackWinIn -----------------------------------------------------------

TCallBackWinIn::TCallBackWinIn(QObject* Parent, TAudioIn* Component, TAudioIn** Holder)
    : QObject(Parent), Holder(Holder), Component(Component) {}

TAudioIn* TCallBackWinIn::Target() const {
  return Shared::Target(Component.data(), Holder);
}

bool TCallBackWinIn::event(QEvent* Event) {
  return Shared::Notify(*this, Target(), Event, kInputDevice, &TAudioIn::DataStep) ||
         QObject::event(Event);
}

// ---- TAudioIn -----------------------------------------------------------------

TAudioIn::TAudioIn(QObject* Owner) : TAudioIO(Owner) {}

TAudioIn::~TAudioIn() {
  // The device must not go on writing into buffers that are about to be freed.
  HaltNow();
}

bool TAudioIn::Launch(TAudioIn** Holder) {
  return Shared::Launch(*this, Holder);
}

void TAudioIn::HaltNow() {
  Shared::HaltNow(*this);
}

void TAudioIn::HaltAfterQueued() {
  Shared::HaltAfterQueued(*this);
}

bool TAudioIn::EngageDevice(TAudioIn** Holder) {
  // Unlike playback, nothing is asked of the owner at the open.
  return Shared::Open(*this, kInputDevice, Holder);
}

bool TAudioIn::BeginStreaming() {
  if (!IsOpen) return false;
  // The device is started before any buffer is added.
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
  if (!Shared::QueueSlot(*this, kInputDevice)) return false;
  // Recording counts the buffers it has added.
  ++InFlight;
  return true;
}

bool TAudioIn::DeliverBuffer(void* Buffer, int32_t Size) {
  if (!Feeding) return false;
  bool done = true;
  if (FOnBufferFilled) {
    // A copy: the owner may replace its event from inside it. What it leaves in
    // Size is not used.
    const TBufferEvent event = FOnBufferFilled;
    int32_t size = Size;
    done = event(Buffer, size);
  }
  // Observers see the buffer as recorded, unless the owner halted the stream.
  if (Feeding) emit BufferFilled(Buffer, Size);
  return done;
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
  // A device that vanished has been closed by the submission.
  if (!Running && IsOpen) {
    Feeding = false;
    ReleaseDevice();
  }
}

void TAudioIn::ReleaseDevice() {
  Shared::Close(*this, kInputDevice);
}

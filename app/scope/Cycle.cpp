// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement cycle: starting and stopping the audio streams, the click in
// every played buffer and the conversion of every recorded buffer.
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>

#include "app/run/Click.h"
#include "app/run/MeasurementRun.h"
#include "app/scope/Main.h"
#include "audio/AudioIO.h"

namespace {

constexpr double kPercentPerStep = 327.68;  // 32768 / 100

}  // namespace

void TForm1::CreateAudioComponents() {
  AudioOut1 = new TAudioOut(this);
  AudioOut1->setObjectName(QStringLiteral("AudioOut1"));
  AudioOut1->SetBufferSize(kStreamBufferBytes);
  AudioOut1->SetFrameRate(kStreamFrameRate);
  AudioOut1->SetStereo(true);
  AudioOut1->SetWaveDevice(0);
  AudioOut1->SetOnFillBuffer(
      [this](void* Buffer, int32_t& Size) { return AudioOut1FillBuffer(Buffer, Size); });

  AudioIn1 = new TAudioIn(this);
  AudioIn1->setObjectName(QStringLiteral("AudioIn1"));
  AudioIn1->SetBufferSize(kStreamBufferBytes);
  AudioIn1->SetFrameRate(kStreamFrameRate);
  AudioIn1->SetStereo(true);
  AudioIn1->SetWaveDevice(0);
  AudioIn1->SetOnBufferFilled(
      [this](void* Buffer, int32_t& Size) { return AudioIn1BufferFilled(Buffer, Size); });

  // A stream that stops on its own (its device gone) ends the measurement.
  AudioOut1->SetOnStop(
      [this](QObject* Sender) { AudioStreamStopped(Sender == AudioOut1->NotifyWindow.data()); });
  AudioIn1->SetOnStop(
      [this](QObject* Sender) { AudioStreamStopped(Sender == AudioIn1->NotifyWindow.data()); });

  Run = new MeasurementRun(*AudioOut1, *AudioIn1, this);
}

// One handler for both speed buttons: a launch that fails because recording
// already runs is the stop. A start that fails says why; so does a playback
// that cannot start, while the recording goes on without the click. Once
// recording runs again, a message about an earlier failure is out of date.
void TForm1::StartButtonClick(QObject* /*Sender*/) {
  const bool starting = !PauseButton->isVisibleTo(this);
  const QPointer<QMessageBox> earlierMessage = AudioMessage;
  if (starting) PrepareStart();
  if (AudioIn1->Launch(&AudioIn1)) {
    if (starting && earlierMessage) earlierMessage->close();
    // Recording runs even when playback cannot start (a sound from elsewhere,
    // a clap, can still be recorded); the window says so.
    PlaybackStarted = AudioOut1->Launch(&AudioOut1);
    if (!PlaybackStarted) ShowAudioFailure(TAudioFailure::OutputStart, AudioOut1->FailureText);
    StartButton->hide();
    PauseButton->show();
  } else {
    StopStreams();
    if (starting) ShowAudioFailure(TAudioFailure::InputStart, AudioIn1->FailureText);
  }
}

void TForm1::FormCloseQuery(QObject* /*Sender*/, bool& /*CanClose*/) {
  StopStreams();
}

// The click on the channels whose check boxes are set when the buffer is written.
bool TForm1::AudioOut1FillBuffer(void* Buffer, int32_t& Size) {
  WriteClick(Buffer, Size / kBytesPerFrame, CheckBoxL->isChecked(), CheckBoxR->isChecked());
  return true;
}

// Stores both channels in percent of full scale, rotated by the shift, and plots.
bool TForm1::AudioIn1BufferFilled(void* Buffer, int32_t& Size) {
  static_assert(std::tuple_size<plot::Samples>::value == kStreamBufferFrames,
                "the sample rings hold one buffer");
  const int32_t shift = ShiftMs * kStreamFrameRate / 1000;
  const int32_t frames = Size / kBytesPerFrame;
  const char* frame = static_cast<const char*>(Buffer);
  for (int32_t i = 0; i < frames; ++i, frame += kBytesPerFrame) {
    const int32_t k = (shift + i) & (kStreamBufferFrames - 1);
    LeftSamples[k] = static_cast<float>(LoadSample(frame) / kPercentPerStep);
    RightSamples[k] = static_cast<float>(LoadSample(frame + 2) / kPercentPerStep);
  }
  paintData();
  return true;
}

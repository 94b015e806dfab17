// SPDX-License-Identifier: GPL-3.0-or-later
// The sound devices around the measurement: the chosen devices given to the
// streams at every start, the title that names the simulated bench, and a
// message a user cannot miss when a stream cannot start or stops on its own.
#include <QMessageBox>
#include <QToolButton>

#include "app/devices/AudioDeviceChoice.h"
#include "app/scope/Main.h"
#include "audio/AudioIO.h"
#include "platform/wave/Devices.h"
#include "platform/wave/Wave.h"

void TForm1::StopStreams() {
  AudioIn1->HaltNow();
  AudioOut1->HaltNow();
  PauseButton->hide();
  StartButton->show();
}

void TForm1::UpdateWindowTitle() {
  const bool simulated = wave::CurrentBackend() != wave::Backend::PortAudio;
  setWindowTitle(simulated ? tr("Zerdak – simulierte Messstrecke") : tr("Zerdak"));
}

void TForm1::PrepareStart() {
  UpdateWindowTitle();
  // The simulated bench has its one device; a choice made for sound cards
  // does not apply to it.
  const bool soundCards = wave::CurrentBackend() == wave::Backend::PortAudio;
  const AudioDeviceChoice choice = soundCards ? LoadAudioDeviceChoice() : AudioDeviceChoice{};
  AudioDeviceNumbers numbers;
  if (!choice.input.empty() || !choice.output.empty()) {
    numbers = ResolveAudioDevices(choice, wave::ListDevices(false));
  }
  AudioIn1->SetWaveDevice(static_cast<int32_t>(numbers.input));
  AudioOut1->SetWaveDevice(static_cast<int32_t>(numbers.output));

  QStringList missing;
  if (!numbers.missingInput.empty()) {
    missing << tr("Das gewählte Aufnahmegerät „%1“ ist nicht vorhanden.")
                   .arg(QString::fromStdString(numbers.missingInput));
  }
  if (!numbers.missingOutput.empty()) {
    missing << tr("Das gewählte Wiedergabegerät „%1“ ist nicht vorhanden.")
                   .arg(QString::fromStdString(numbers.missingOutput));
  }
  if (!missing.isEmpty()) {
    ShowAudioMessage(missing.join(QLatin1Char(' ')) + QLatin1Char(' ') +
                         tr("Gemessen wird mit dem Standardgerät des Systems."),
                     tr("Ein anderes Gerät wählen Sie im Kontextmenü der Messkurve unter "
                        "„Audiogeräte …“."));
  }
}

void TForm1::AudioStreamStopped(bool LatestOpening) {
  if (!LatestOpening || !PauseButton->isVisibleTo(this)) return;
  // While measuring, a closed stream is one that has stopped on its own. The
  // streams' states say which: playback that never started (the window said so
  // then) has not stopped now, although the close of the device it had opened
  // for the failed start arrives only now.
  const bool inputLost = !AudioIn1->IsOpen;
  const bool outputLost = PlaybackStarted && !AudioOut1->IsOpen;
  if (!inputLost && !outputLost) return;
  std::string reason;
  if (inputLost) reason = AudioIn1->FailureText;
  if (outputLost) reason += (reason.empty() ? "" : "\n") + AudioOut1->FailureText;
  const TAudioFailure failure = inputLost && outputLost ? TAudioFailure::BothLost
                                : inputLost             ? TAudioFailure::InputLost
                                                        : TAudioFailure::OutputLost;
  StopStreams();
  ShowAudioFailure(failure, reason);
}

void TForm1::ShowAudioFailure(TAudioFailure Failure, const std::string& FailureText) {
  QString text;
  switch (Failure) {
    case TAudioFailure::InputStart:
      text = tr("Die Messung kann nicht beginnen: Das Aufnahmegerät lässt sich nicht öffnen.");
      break;
    case TAudioFailure::OutputStart:
      text =
          tr("Der Klick kann nicht abgespielt werden: Das Wiedergabegerät lässt sich nicht "
             "öffnen. Die Aufnahme läuft ohne Klick weiter.");
      break;
    case TAudioFailure::InputLost:
      text = tr("Die Messung ist abgebrochen: Das Aufnahmegerät ist nicht mehr verfügbar.");
      break;
    case TAudioFailure::OutputLost:
      text = tr("Die Messung ist abgebrochen: Das Wiedergabegerät ist nicht mehr verfügbar.");
      break;
    case TAudioFailure::BothLost:
      text =
          tr("Die Messung ist abgebrochen: Aufnahme- und Wiedergabegerät sind nicht mehr "
             "verfügbar.");
      break;
  }
  const QString hint =
      Failure == TAudioFailure::OutputStart
          ? tr("Ist das Gerät abgezogen oder von einem anderen Programm belegt? „Pause“ beendet "
               "die Aufnahme, „Start“ versucht es dann erneut.")
          : tr("Ist das Gerät abgezogen, oder läuft der Sound-Server nicht mehr? "
               "„Start“ versucht es erneut.");
  ShowAudioMessage(text, hint + QStringLiteral("\n\n") +
                             tr("Meldung des Geräts: %1").arg(QString::fromStdString(FailureText)));
}

void TForm1::ShowAudioMessage(const QString& Text, const QString& Detail) {
  if (AudioMessage) AudioMessage->close();
  auto* box =
      new QMessageBox(QMessageBox::Warning, QStringLiteral("Zerdak"), Text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("AudioMessage"));
  box->setInformativeText(Detail);
  // Not modal: no event loop of its own runs inside a stream's notification,
  // and the window stays usable while the message is read.
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
  AudioMessage = box;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts/Texts.h"

#include "app/texts/Messages.h"

namespace analysis {

namespace {

// Turns measurement results and file errors into sentences for the window, keeping no state.
// Verdicts, warnings and the far-off speed go through a message id, which is looked up in the
// shared table and translated by Text; the other results pick a German source text in a switch and
// translate it with tr. An empty string means there is nothing to say: an ok status, an id the
// table lacks or a value outside the enum.
QString MessageText(MessageId id, Source source = Source::Live) {
  const Message* message = messages::FindMessage(id);
  return message ? Text(*message, source) : QString();
}

}  // namespace

// The channel states only help choose the id; source comes in afterwards and picks the live or
// recording wording of that entry.
QString AnalysisTexts::Verdict(measure::Verdict verdict, measure::ChannelState left,
                               measure::ChannelState right, Source source) {
  return MessageText(messages::VerdictMessage(verdict, left, right), source);
}

// Uses the default source, so the sentences are the live wording. An id the table lacks would
// still add an item, an empty string.
QStringList AnalysisTexts::Warnings(uint32_t warnings) {
  QStringList sentences;
  for (MessageId id : messages::WarningMessages(warnings)) sentences << MessageText(id);
  return sentences;
}

QString AnalysisTexts::SpeedFarOff() {
  return MessageText(MessageId::kSpeedFarOff);
}

QString AnalysisTexts::SpeedFarOffTitle() {
  return Title(*messages::FindMessage(MessageId::kSpeedFarOff));
}

// The switch has no default label, so a compiler can warn when a newly added status has no
// sentence.
QString AnalysisTexts::Fit(measure::FitStatus status) {
  switch (status) {
    case measure::FitStatus::kOk:
      return QString();
    case measure::FitStatus::kTooFewPoints:
      return tr("Für eine Gerade sind mindestens zwei Punkte nötig.");
    case measure::FitStatus::kBadPoint:
      return tr("Ein Punkt der Reihe hat keinen gültigen Wert; entfernen Sie ihn.");
    case measure::FitStatus::kMixedKinds:
      return tr(
          "Die Reihe mischt Punkte verschiedener Art; eine Gerade passt nur durch Punkte "
          "einer Art.");
    // Points at 0.5, 0.5 and 0.5 m have no spread in distance, so the slope of a line through them
    // would be a division by zero.
    case measure::FitStatus::kNoSpread:
      return tr("Alle Punkte liegen beim selben Abstand; messen Sie bei verschiedenen Abständen.");
    case measure::FitStatus::kNotPositive:
      return tr("Die Zeit wächst nicht mit dem Abstand; prüfen Sie die Abstände der Punkte.");
  }
  return QString();
}

QString AnalysisTexts::Speed(measure::SpeedStatus status) {
  switch (status) {
    case measure::SpeedStatus::kOk:
      return QString();
    case measure::SpeedStatus::kBadInput:
      return tr("Noch keine gültige Laufzeit für die Schallgeschwindigkeit.");
    case measure::SpeedStatus::kNoDistance:
      return tr(
          "Δd ist 0: geben Sie an, um wie viel das rechte Mikrofon weiter vom Lautsprecher "
          "entfernt ist als das linke.");
    case measure::SpeedStatus::kNoDelay:
      return tr("Die Laufzeit ist 0: beide Mikrofone stehen gleich weit vom Lautsprecher.");
    // With Δd = 0.5 m the right microphone is the farther one and hears the click later; a delay
    // of -1.5 ms says it heard it first.
    case measure::SpeedStatus::kOppositeSigns:
      return tr(
          "Laufzeit und Δd haben verschiedene Vorzeichen: das fernere Mikrofon hat den Klick "
          "zuerst gehört. Sind die Kanäle vertauscht?");
  }
  return QString();
}

QString AnalysisTexts::Kind(measure::PointKind kind) {
  switch (kind) {
    case measure::PointKind::kDelay:
      return tr("Laufzeit L→R");
    case measure::PointKind::kLeftArrival:
      return tr("Ankunft links");
    case measure::PointKind::kRightArrival:
      return tr("Ankunft rechts");
  }
  return QString();
}

// The file name is filled in after the translation lookup, so one source text serves every file.
// The single arg call does not scan what it inserted: a file called a%1.wav appears unchanged.
QString AnalysisTexts::ReadError(soundfile::ReadError error, const QString& file) {
  using soundfile::ReadError;
  switch (error) {
    case ReadError::None:
      return QString();
    case ReadError::Missing:
      return tr("Die Datei %1 gibt es nicht.").arg(file);
    case ReadError::NotReadable:
      return tr("Die Datei %1 kann nicht gelesen werden.").arg(file);
    case ReadError::NotSound:
      return tr("%1 ist keine Aufnahme, die gelesen werden kann (WAV, FLAC, Ogg oder AIFF).")
          .arg(file);
    case ReadError::Truncated:
      return tr("Die Aufnahme %1 ist abgeschnitten: die Datei endet vor dem ersten Ton.").arg(file);
    case ReadError::Damaged:
      return tr("Die Aufnahme %1 ist beschädigt.").arg(file);
    case ReadError::Unsupported:
      return tr("Die Aufnahme %1 ist in einem Format, das nicht gelesen wird; speichern Sie sie "
                "als "
                "WAV oder FLAC.")
          .arg(file);
    case ReadError::OneChannel:
      return tr("Die Aufnahme %1 hat nur einen Kanal; nötig sind zwei (links und rechts).")
          .arg(file);
    case ReadError::TooManyChannels:
      return tr("Die Aufnahme %1 hat mehr als zwei Kanäle; gelesen werden nur Aufnahmen mit zwei.")
          .arg(file);
    case ReadError::NoFrames:
      return tr("Die Aufnahme %1 enthält keinen Ton.").arg(file);
    case ReadError::TooLarge:
      return tr("Die Aufnahme %1 ist zu groß, um sie zu lesen.").arg(file);
    case ReadError::BadSampleRate:
      return tr("Die Aufnahme %1 hat eine Abtastrate, die nicht gelesen wird.").arg(file);
  }
  return QString();
}

// The adjacent literals join into one source text, which is also the translation key: changing a
// word in any paragraph loses the existing translation until that is updated. A translation must
// keep %1 to show the version.
QString AnalysisTexts::About(const QString& version) {
  return tr("<p><b>Zerdak %1</b></p>"
            "<p>Schallgeschwindigkeit messen mit der Soundkarte: ein Klick auf dem "
            "Lautsprecher, zwei Mikrofone, die Laufzeit des Schalls zwischen ihnen.</p>"
            "<p>Zerdak ist freie Software: Sie dürfen es unter den Bedingungen der GNU "
            "General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren "
            "Version, weitergeben und verändern. Zerdak wird ohne jede Gewährleistung "
            "verbreitet.</p>")
      .arg(version);
}

}  // namespace analysis

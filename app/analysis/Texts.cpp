// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/Texts.h"

namespace analysis {

namespace {

using measure::ChannelState;

bool Is(ChannelState state, ChannelState wanted) {
  return state == wanted;
}

}  // namespace

QString AnalysisTexts::Verdict(measure::Verdict verdict, ChannelState left, ChannelState right) {
  switch (verdict) {
    case measure::Verdict::kAccepted:
      return tr("Der Klick ist auf beiden Kanälen gut zu hören; die Messung zählt.");
    case measure::Verdict::kNoClick:
      return tr(
          "Kein Klick zu hören. Prüfen Sie, ob der Lautsprecher spielt und die Mikrofone "
          "angeschlossen und eingeschaltet sind.");
    case measure::Verdict::kClipped:
      if (Is(left, ChannelState::kClipped) && Is(right, ChannelState::kClipped)) {
        return tr(
            "Beide Kanäle sind übersteuert: der Klick erreicht den Vollausschlag. Drehen Sie "
            "die Lautstärke herunter oder spielen Sie den Klick nur auf einem Kanal (L oder R "
            "im Messfenster abwählen).");
      }
      if (Is(left, ChannelState::kClipped)) {
        return tr(
            "Der linke Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Drehen "
            "Sie die Lautstärke herunter oder spielen Sie den Klick nur auf einem Kanal (L "
            "oder R im Messfenster abwählen).");
      }
      return tr(
          "Der rechte Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Drehen "
          "Sie die Lautstärke herunter oder spielen Sie den Klick nur auf einem Kanal (L "
          "oder R im Messfenster abwählen).");
    case measure::Verdict::kTooWeak:
      return tr(
          "Der Klick ist zu leise: er hebt sich kaum vom Rauschen ab. Drehen Sie die "
          "Lautstärke hoch oder stellen Sie die Mikrofone näher an den Lautsprecher.");
    case measure::Verdict::kOneChannelSilent:
      if (Is(left, ChannelState::kSilent)) {
        return tr(
            "Der linke Kanal hört keinen Klick. Ist das linke Mikrofon angeschlossen? Viele "
            "Mikrofoneingänge von Laptops sind mono; nehmen Sie einen Stereo-Eingang.");
      }
      return tr(
          "Der rechte Kanal hört keinen Klick. Ist das rechte Mikrofon angeschlossen? Viele "
          "Mikrofoneingänge von Laptops sind mono; nehmen Sie einen Stereo-Eingang.");
    case measure::Verdict::kAtEdge:
      return tr(
          "Der Klick liegt zu nah am Rand des Puffers. Warten Sie einige Puffer; bleibt es "
          "so, verschieben Sie die Mikrofone etwas.");
    case measure::Verdict::kInReverberation:
      return tr(
          "Der Klick geht im Nachhall der vorigen Klicks unter. Stellen Sie die Mikrofone näher "
          "an den Lautsprecher und weiter weg vom Tisch und von den Wänden; lauter stellen hilft "
          "nicht, denn der Nachhall wird mit lauter.");
    case measure::Verdict::kChannelsDiffer:
      return tr(
          "Die Klicks der beiden Kanäle sind zu verschieden, um sie zu vergleichen. "
          "Verwenden Sie zwei gleiche Mikrofone, richten Sie beide zum Lautsprecher und "
          "halten Sie Abstand zu Wänden.");
  }
  return QString();
}

QStringList AnalysisTexts::Warnings(uint32_t warnings) {
  QStringList sentences;
  if (warnings & measure::kIdenticalChannels) {
    sentences << tr(
        "Beide Kanäle sind gleich: der Eingang ist mono oder ein Kanal wird doppelt "
        "aufgenommen. Schließen Sie zwei Mikrofone an einen Stereo-Eingang an.");
  }
  if (warnings & measure::kLevelChanging) {
    sentences << tr(
        "Der Pegel schwankt von Klick zu Klick: vermutlich regelt eine automatische "
        "Verstärkung nach. Schalten Sie sie in den Toneinstellungen ab.");
  }
  if (warnings & measure::kClockDrift) {
    sentences << tr(
        "Wiedergabe und Aufnahme laufen mit verschiedenen Takten auseinander. Spielen "
        "und nehmen Sie mit derselben Soundkarte auf.");
  }
  if (warnings & measure::kEchoClose) {
    sentences << tr(
        "Ein Echo kommt dicht nach dem Direktschall, oder die Klicks der beiden Kanäle "
        "unterscheiden sich: die Laufzeit kann um einige Mikrosekunden daneben liegen. Stellen "
        "Sie die Mikrofone weiter weg vom Tisch und von den Wänden.");
  }
  if (warnings & measure::kDirectWeak) {
    sentences << tr(
        "Ein Echo ist lauter als der Direktschall: der Lautsprecher zeigt nicht auf die "
        "Mikrofone, oder eine Wand wirft den Schall zurück. Richten Sie den Lautsprecher "
        "zwischen die beiden Mikrofone und stellen Sie sie näher heran.");
  }
  if (warnings & measure::kTwoGroups) {
    sentences << tr(
        "Die Laufzeiten fallen in zwei Gruppen: einige Klicks wurden an einem Echo statt am "
        "Direktschall gemessen, der Mittelwert kann zu beiden Gruppen gehören. Stellen Sie die "
        "Mikrofone weiter weg vom Tisch und von den Wänden und messen Sie neu.");
  }
  return sentences;
}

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

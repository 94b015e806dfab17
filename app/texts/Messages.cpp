// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts/Messages.h"

#include <QCoreApplication>

namespace analysis {

namespace {

using measure::ChannelState;

const char* const kContext = "AnalysisTexts";

}  // namespace

const std::vector<Message>& Messages() {
  static const std::vector<Message> table = {
      {MessageId::kAccepted, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Klick gezählt"),
       QT_TRANSLATE_NOOP("AnalysisTexts",
                         "Der Klick ist auf beiden Kanälen gut zu hören; die Messung zählt.")},
      {MessageId::kNoClick, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Kein Klick"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Kein Klick zu hören. Prüfen Sie, ob der Lautsprecher spielt und die Mikrofone "
           "angeschlossen und eingeschaltet sind.")},
      {MessageId::kClippedBoth, false,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Beide Kanäle übersteuert"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Beide Kanäle sind übersteuert: der Klick erreicht den Vollausschlag. Drehen Sie "
           "die Lautstärke herunter oder spielen Sie den Klick nur auf einem Kanal (L oder R "
           "im Messfenster abwählen).")},
      {MessageId::kClippedLeft, false,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Linker Kanal übersteuert"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der linke Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Drehen "
           "Sie die Lautstärke herunter oder spielen Sie den Klick nur auf einem Kanal (L "
           "oder R im Messfenster abwählen).")},
      {MessageId::kClippedRight, false,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Rechter Kanal übersteuert"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der rechte Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Drehen "
           "Sie die Lautstärke herunter oder spielen Sie den Klick nur auf einem Kanal (L "
           "oder R im Messfenster abwählen).")},
      {MessageId::kTooWeak, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Klick zu leise"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der Klick ist zu leise: er hebt sich kaum vom Rauschen ab. Drehen Sie die "
           "Lautstärke hoch oder stellen Sie die Mikrofone näher an den Lautsprecher.")},
      {MessageId::kLeftSilent, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Linker Kanal stumm"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der linke Kanal hört keinen Klick. Ist das linke Mikrofon angeschlossen? Viele "
           "Mikrofoneingänge von Laptops sind mono; nehmen Sie einen Stereo-Eingang.")},
      {MessageId::kRightSilent, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Rechter Kanal stumm"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der rechte Kanal hört keinen Klick. Ist das rechte Mikrofon angeschlossen? Viele "
           "Mikrofoneingänge von Laptops sind mono; nehmen Sie einen Stereo-Eingang.")},
      {MessageId::kAtEdge, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Klick am Rand des Puffers"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der Klick liegt zu nah am Rand des Puffers. Warten Sie einige Puffer; bleibt es "
           "so, verschieben Sie die Mikrofone etwas.")},
      {MessageId::kInReverberation, false, QT_TRANSLATE_NOOP("AnalysisTexts", "Klick im Nachhall"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der Klick geht im Nachhall der vorigen Klicks unter. Stellen Sie die Mikrofone näher "
           "an den Lautsprecher und weiter weg vom Tisch und von den Wänden; lauter stellen hilft "
           "nicht, denn der Nachhall wird mit lauter.")},
      {MessageId::kChannelsDiffer, false,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Kanäle zu verschieden"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Die Klicks der beiden Kanäle sind zu verschieden, um sie zu vergleichen. "
           "Verwenden Sie zwei gleiche Mikrofone, richten Sie beide zum Lautsprecher und "
           "halten Sie Abstand zu Wänden.")},
      {MessageId::kIdenticalChannels, true,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Beide Kanäle gleich (mono)"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Beide Kanäle sind gleich: der Eingang ist mono oder ein Kanal wird doppelt "
           "aufgenommen. Schließen Sie zwei Mikrofone an einen Stereo-Eingang an.")},
      {MessageId::kLevelChanging, true, QT_TRANSLATE_NOOP("AnalysisTexts", "Pegel schwankt"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Der Pegel schwankt von Klick zu Klick: vermutlich regelt eine automatische "
           "Verstärkung nach. Schalten Sie sie in den Toneinstellungen ab.")},
      {MessageId::kClockDrift, true, QT_TRANSLATE_NOOP("AnalysisTexts", "Takte laufen auseinander"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Wiedergabe und Aufnahme laufen mit verschiedenen Takten auseinander. Spielen "
           "und nehmen Sie mit derselben Soundkarte auf.")},
      {MessageId::kEchoClose, true,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Echo dicht am Direktschall"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Ein Echo kommt dicht nach dem Direktschall, oder die Klicks der beiden Kanäle "
           "unterscheiden sich: die Laufzeit kann um einige Mikrosekunden daneben liegen. Stellen "
           "Sie die Mikrofone weiter weg vom Tisch und von den Wänden.")},
      {MessageId::kDirectWeak, true,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Echo lauter als der Direktschall"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Ein Echo ist lauter als der Direktschall: der Lautsprecher zeigt nicht auf die "
           "Mikrofone, oder eine Wand wirft den Schall zurück. Richten Sie den Lautsprecher "
           "zwischen die beiden Mikrofone und stellen Sie sie näher heran.")},
      {MessageId::kTwoGroups, true,
       QT_TRANSLATE_NOOP("AnalysisTexts", "Zwei Gruppen von Laufzeiten"),
       QT_TRANSLATE_NOOP(
           "AnalysisTexts",
           "Die Laufzeiten fallen in zwei Gruppen: einige Klicks wurden an einem Echo statt am "
           "Direktschall gemessen, der Mittelwert kann zu beiden Gruppen gehören. Stellen Sie die "
           "Mikrofone weiter weg vom Tisch und von den Wänden und messen Sie neu.")},
  };
  return table;
}

const Message* FindMessage(MessageId id) {
  for (const Message& message : Messages()) {
    if (message.id == id) return &message;
  }
  return nullptr;
}

MessageId VerdictMessage(measure::Verdict verdict, ChannelState left, ChannelState right) {
  switch (verdict) {
    case measure::Verdict::kAccepted:
      return MessageId::kAccepted;
    case measure::Verdict::kNoClick:
      return MessageId::kNoClick;
    case measure::Verdict::kClipped:
      if (left == ChannelState::kClipped && right == ChannelState::kClipped) {
        return MessageId::kClippedBoth;
      }
      return left == ChannelState::kClipped ? MessageId::kClippedLeft : MessageId::kClippedRight;
    case measure::Verdict::kTooWeak:
      return MessageId::kTooWeak;
    case measure::Verdict::kOneChannelSilent:
      return left == ChannelState::kSilent ? MessageId::kLeftSilent : MessageId::kRightSilent;
    case measure::Verdict::kAtEdge:
      return MessageId::kAtEdge;
    case measure::Verdict::kInReverberation:
      return MessageId::kInReverberation;
    case measure::Verdict::kChannelsDiffer:
      return MessageId::kChannelsDiffer;
  }
  return MessageId::kNoClick;
}

bool WarningMessage(measure::Warning warning, MessageId* id) {
  switch (warning) {
    case measure::kIdenticalChannels:
      *id = MessageId::kIdenticalChannels;
      return true;
    case measure::kLevelChanging:
      *id = MessageId::kLevelChanging;
      return true;
    case measure::kClockDrift:
      *id = MessageId::kClockDrift;
      return true;
    case measure::kEchoClose:
      *id = MessageId::kEchoClose;
      return true;
    case measure::kDirectWeak:
      *id = MessageId::kDirectWeak;
      return true;
    case measure::kTwoGroups:
      *id = MessageId::kTwoGroups;
      return true;
    case measure::kNoWarning:
      break;
  }
  return false;
}

QString Title(const Message& message) {
  return QCoreApplication::translate(kContext, message.title);
}

QString Text(const Message& message) {
  return QCoreApplication::translate(kContext, message.text);
}

}  // namespace analysis

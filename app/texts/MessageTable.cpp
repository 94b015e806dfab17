// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts/MessageTable.h"

// Qt's translation tools find the texts by this macro's name; the table needs
// nothing else of Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace messages {

namespace {

using measure::ChannelState;

}  // namespace

// Holds the wording of verdicts and warnings in one table and maps measurement results to its
// entries. A verdict with its two channel states yields one MessageId, a mask of warning flags
// yields a list of them, and FindMessage turns an id into the entry whose title and text suit the
// source. The strings are the English originals, marked for translation under the context
// "Messages", so translating them is left to whoever shows them. The table is built once and never
// changed, which lets callers keep pointers into it.
const char* Message::Title(Source source) const {
  return source == Source::Recording && recordingTitle ? recordingTitle : title;
}

// Falls back separately from Title: for a recording, kNoClick keeps its ordinary title "No click"
// but gets its own advice about the recording, whereas kAtEdge replaces both. An entry without a
// recording text uses the same text for either source.
const char* Message::Text(Source source) const {
  return source == Source::Recording && recordingText ? recordingText : text;
}

// Returns a reference to the one shared table. It is a local static, so it is built on the first
// call and is ready even if that call comes from the initialisation of another static object.
const std::vector<Message>& Messages() {
  // In each entry the flag after the id is false for the messages VerdictMessage can return and
  // true for the others. The live title and text follow, then the optional recording title and
  // text. A nullptr in the title's place is needed where only the text differs, or the recording
  // text would be taken for a title. The literals must stay inside the macro with the context
  // "Messages", because the translation tools collect them from there, and changing the wording of
  // one also changes the key its translation is found by.
  static const std::vector<Message> table = {
      {MessageId::kAccepted, false, QT_TRANSLATE_NOOP("Messages", "Click counted"),
       QT_TRANSLATE_NOOP("Messages",
                         "The click is heard well on both channels; the measurement counts.")},
      {MessageId::kNoClick, false, QT_TRANSLATE_NOOP("Messages", "No click"),
       QT_TRANSLATE_NOOP("Messages",
                         "No click to be heard. Check that the loudspeaker plays and that the "
                         "microphones are connected and switched on."),
       nullptr,
       QT_TRANSLATE_NOOP("Messages",
                         "No click to be heard. Check that the recording holds the clicks.")},
      {MessageId::kClippedBoth, false, QT_TRANSLATE_NOOP("Messages", "Both channels clipped"),
       QT_TRANSLATE_NOOP("Messages",
                         "Both channels are clipped: the click reaches full scale. Turn the "
                         "volume or the input level down, or play the click on one "
                         "channel only (clear L or R in the measurement window)."),
       nullptr,
       QT_TRANSLATE_NOOP("Messages",
                         "Both channels are clipped: the click reaches full scale. Record again "
                         "with a lower input level.")},
      {MessageId::kClippedLeft, false, QT_TRANSLATE_NOOP("Messages", "Left channel clipped"),
       QT_TRANSLATE_NOOP("Messages",
                         "The left channel is clipped: the click reaches full scale. Turn the "
                         "volume or the input level down, or play the click on one "
                         "channel only (clear L or R in the measurement window)."),
       nullptr,
       QT_TRANSLATE_NOOP("Messages",
                         "The left channel is clipped: the click reaches full scale. Record "
                         "again with a lower input level.")},
      {MessageId::kClippedRight, false, QT_TRANSLATE_NOOP("Messages", "Right channel clipped"),
       QT_TRANSLATE_NOOP("Messages",
                         "The right channel is clipped: the click reaches full scale. Turn the "
                         "volume or the input level down, or play the click on one "
                         "channel only (clear L or R in the measurement window)."),
       nullptr,
       QT_TRANSLATE_NOOP("Messages",
                         "The right channel is clipped: the click reaches full scale. Record "
                         "again with a lower input level.")},
      {MessageId::kTooWeak, false, QT_TRANSLATE_NOOP("Messages", "Click too weak"),
       QT_TRANSLATE_NOOP("Messages",
                         "The click is too quiet: it hardly stands out from the noise. Turn the "
                         "volume or the input level up, or move the microphones closer to the "
                         "loudspeaker."),
       nullptr,
       QT_TRANSLATE_NOOP("Messages",
                         "The click is too quiet: it hardly stands out from the noise. Record "
                         "again with a higher input level or a louder sound.")},
      {MessageId::kLeftSilent, false, QT_TRANSLATE_NOOP("Messages", "Left channel silent"),
       QT_TRANSLATE_NOOP("Messages",
                         "The left channel hears no click. Is the left microphone connected? "
                         "Many laptop microphone inputs are mono; use a stereo input.")},
      {MessageId::kRightSilent, false, QT_TRANSLATE_NOOP("Messages", "Right channel silent"),
       QT_TRANSLATE_NOOP("Messages",
                         "The right channel hears no click. Is the right microphone connected? "
                         "Many laptop microphone inputs are mono; use a stereo input.")},
      {MessageId::kAtEdge, false, QT_TRANSLATE_NOOP("Messages", "Click at the edge of the buffer"),
       QT_TRANSLATE_NOOP("Messages",
                         "The click arrives too close to the start or end of a buffer, where it "
                         "cannot be timed: the delay from playback to recording is almost a "
                         "whole number of buffers, or playback and recording run on different "
                         "clocks. Wait a few buffers; if it stays there, move the microphones a "
                         "little, or play and record with the same sound card."),
       QT_TRANSLATE_NOOP("Messages", "Sound at the start or end of the recording"),
       QT_TRANSLATE_NOOP("Messages",
                         "The sound is too close to the start or end of the recording. Keep "
                         "some silence before and after every sound.")},
      {MessageId::kInReverberation, false,
       QT_TRANSLATE_NOOP("Messages", "Click lost in reverberation"),
       QT_TRANSLATE_NOOP("Messages",
                         "The click is lost in the reverberation of the clicks before it. Move "
                         "the microphones closer to the loudspeaker and away from the table and "
                         "the walls; turning it up does not help, as the reverberation grows "
                         "with it."),
       nullptr,
       QT_TRANSLATE_NOOP("Messages",
                         "The click is lost in the reverberation of the clicks before it. Record "
                         "closer to the sound, and away from the table and the walls.")},
      {MessageId::kChannelsDiffer, false, QT_TRANSLATE_NOOP("Messages", "Channels too unlike"),
       QT_TRANSLATE_NOOP("Messages",
                         "The clicks on the two channels are too unlike to compare. Use two "
                         "microphones of the same kind, point both at the loudspeaker with "
                         "nothing in between, and keep away from walls.")},
      {MessageId::kIdenticalChannels, true,
       QT_TRANSLATE_NOOP("Messages", "Both channels identical (mono)"),
       QT_TRANSLATE_NOOP("Messages",
                         "Both channels are identical: the sound comes from one microphone (a "
                         "mono input, or one channel copied to both). Connect two microphones "
                         "to a stereo input and record in stereo; identical channels always "
                         "give a delay of 0.")},
      {MessageId::kLevelChanging, true, QT_TRANSLATE_NOOP("Messages", "Level changing"),
       QT_TRANSLATE_NOOP("Messages",
                         "The click's level changes from click to click: automatic gain control "
                         "is probably on. Turn it off in the sound settings and set a fixed "
                         "input level.")},
      {MessageId::kClockDrift, true, QT_TRANSLATE_NOOP("Messages", "Clocks drifting apart"),
       QT_TRANSLATE_NOOP("Messages",
                         "The playback and recording clocks drift apart: playback and recording "
                         "run on different devices. Use one sound card for both; the delay "
                         "between the microphones is not affected, the arrival times are.")},
      {MessageId::kEchoClose, true,
       QT_TRANSLATE_NOOP("Messages", "Echo close behind the direct sound"),
       QT_TRANSLATE_NOOP("Messages",
                         "An echo follows close behind the direct sound, or the two channels' "
                         "clicks differ: the delay may be off by a few microseconds. Move the "
                         "microphones away from the table and the walls.")},
      {MessageId::kDirectWeak, true,
       QT_TRANSLATE_NOOP("Messages", "Echo louder than the direct sound"),
       QT_TRANSLATE_NOOP("Messages",
                         "An echo is louder than the direct sound: the loudspeaker does not "
                         "point at the microphones, or a wall sends the sound back. Point the "
                         "loudspeaker between the two microphones and bring them closer to it.")},
      {MessageId::kTwoGroups, true, QT_TRANSLATE_NOOP("Messages", "Two groups of delays"),
       QT_TRANSLATE_NOOP("Messages",
                         "The delays fall into two groups: some clicks were timed at an echo "
                         "instead of the direct sound, and the mean may stand for either group. "
                         "Move the microphones away from the table and the walls and measure "
                         "again.")},
      {MessageId::kRepeatedBackground, true,
       QT_TRANSLATE_NOOP("Messages", "Reverberation limits the accuracy"),
       QT_TRANSLATE_NOOP("Messages",
                         "The reverberation of the clicks before lies under every click alike, "
                         "so that more clicks do not average it away: the delay may be off by "
                         "a few microseconds, and its uncertainty says by how much. Point the "
                         "loudspeaker between the two microphones and bring them closer to it.")},
      {MessageId::kSpeedFarOff, true, QT_TRANSLATE_NOOP("Messages", "Speed of sound far off"),
       QT_TRANSLATE_NOOP("Messages",
                         "The speed of sound is far from the expected value: a microphone has "
                         "probably timed an echo instead of the direct sound, or the difference "
                         "of the microphones' distances is wrong. Check the distances, point the "
                         "loudspeaker between the two microphones and bring them closer to it.")},
  };
  return table;
}

// Searches the table from the front, so the order of entries does not matter and the first would
// win if an id were entered twice. The pointer refers to the static table: the caller must not
// delete it, and it stays valid for later calls.
const Message* FindMessage(MessageId id) {
  for (const Message& message : Messages()) {
    if (message.id == id) return &message;
  }
  // An id without an entry gives null, so a caller has to check before using the result.
  return nullptr;
}

// Chooses the message for one judged click. The channel states matter only for kClipped and
// kOneChannelSilent, where they decide which side the message names; for the other verdicts they
// are ignored.
MessageId VerdictMessage(measure::Verdict verdict, ChannelState left, ChannelState right) {
  switch (verdict) {
    case measure::Verdict::kAccepted:
      return MessageId::kAccepted;
    case measure::Verdict::kNoClick:
      return MessageId::kNoClick;
    case measure::Verdict::kClipped:
      // Both sides have to be tested first: with left and right clipped, the line below would
      // report the left channel alone, and the user would correct only half of the problem.
      if (left == ChannelState::kClipped && right == ChannelState::kClipped) {
        return MessageId::kClippedBoth;
      }
      // Right is the remaining case and is not tested itself, so the answer depends on a kClipped
      // verdict coming with at least one clipped channel. Left clipped and right not gives
      // kClippedLeft.
      return left == ChannelState::kClipped ? MessageId::kClippedLeft : MessageId::kClippedRight;
    case measure::Verdict::kTooWeak:
      return MessageId::kTooWeak;
    case measure::Verdict::kOneChannelSilent:
      // Left is asked first, so if both states were kSilent the message would name the left
      // channel; any state other than kSilent on the left points to the right.
      return left == ChannelState::kSilent ? MessageId::kLeftSilent : MessageId::kRightSilent;
    case measure::Verdict::kAtEdge:
      return MessageId::kAtEdge;
    case measure::Verdict::kInReverberation:
      return MessageId::kInReverberation;
    case measure::Verdict::kChannelsDiffer:
      return MessageId::kChannelsDiffer;
  }
  // Reached only by a value that none of the cases names. The switch has no default, so that a
  // compiler checking enum switches can point out a verdict added without a message.
  return MessageId::kNoClick;
}

// Translates a single warning flag. The result tells whether there is a message, and *id is
// written only when it is true; id must not be null. kSpeedFarOff has a table entry but no flag
// here, so it is reached by naming its id directly.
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
    case measure::kRepeatedBackground:
      *id = MessageId::kRepeatedBackground;
      return true;
    // No flag means no message: *id keeps whatever it held. A value combining several flags
    // matches no case and ends the same way, which is why WarningMessages passes the bits one at a
    // time.
    case measure::kNoWarning:
      break;
  }
  return false;
}

// Splits the mask into its flags and collects their messages from the lowest bit upwards, so the
// order follows the flag values and not the order of the table. Each flag adds at most one id, and
// a mask of 0 gives an empty list.
std::vector<MessageId> WarningMessages(uint32_t warnings) {
  std::vector<MessageId> ids;
  // The second condition ends the loop once bit has passed the highest flag set: for a mask of 5
  // it visits 1, 2 and 4 and stops at 8. The first is needed when the top bit is set, because
  // shifting 0x80000000 left gives 0, which is never greater than the mask, and the loop would not
  // end.
  for (uint32_t bit = 1; bit != 0 && bit <= warnings; bit <<= 1) {
    MessageId id;
    // The order of the two tests matters: WarningMessage runs only for a bit that is set, and id,
    // which starts without a value, is read only after that call has filled it. A set bit that has
    // no message is dropped silently, so the list can be shorter than the number of bits set.
    if ((warnings & bit) && WarningMessage(static_cast<measure::Warning>(bit), &id)) {
      ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace messages

// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of what the program says about a click and a run: every
// verdict and warning, each with a short title and the sentence that says what
// happened and what to do, for a live run and, where it differs, for a
// recording. The terminal prints the texts as they stand (English); the windows
// show them through Qt's translation (context "Messages", German in
// translations/zerdak_de.ts); the guide lists the whole table. So the terminal,
// the windows and the guide cannot give different advice.
//
// Plain C++ (no Qt): the texts are only marked for Qt's translation tools.
// Constant data; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "measure/Verdict.h"

namespace messages {

// Where the sound came from: the advice for a recording is to record again.
enum class Source { Live, Recording };

enum class MessageId : int {
  kAccepted,
  kNoClick,
  kClippedBoth,
  kClippedLeft,
  kClippedRight,
  kTooWeak,
  kLeftSilent,
  kRightSilent,
  kAtEdge,
  kInReverberation,
  kChannelsDiffer,
  kIdenticalChannels,
  kLevelChanging,
  kClockDrift,
  kEchoClose,
  kDirectWeak,
  kTwoGroups,
  kRepeatedBackground,
  kSpeedFarOff,  // the measured speed of sound far from the expected (measure::kFarOffPercent)
};

// The context of the texts in Qt's translation.
inline constexpr const char* kContext = "Messages";

struct Message {
  MessageId id;
  bool warning;                          // a warning does not reject a click; a verdict may
  const char* title;                     // live run
  const char* text;                      // live run
  const char* recordingTitle = nullptr;  // nullptr: as for a live run
  const char* recordingText = nullptr;   // nullptr: as for a live run

  const char* Title(Source source) const;
  const char* Text(Source source) const;
};

// Every message, in the order the guide lists them: verdicts, then warnings.
const std::vector<Message>& Messages();
// The entry of `id`, or nullptr when the table has none.
const Message* FindMessage(MessageId id);

// The message for the verdict on a click, naming the channel that failed.
MessageId VerdictMessage(measure::Verdict verdict, measure::ChannelState left,
                         measure::ChannelState right);
// The message for one warning bit; false for a value that is not one known bit.
bool WarningMessage(measure::Warning warning, MessageId* id);
// The messages of the warning bits set in `warnings`, lowest bit first.
std::vector<MessageId> WarningMessages(uint32_t warnings);

}  // namespace messages

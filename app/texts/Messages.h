// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of what the program says about a click and a run: every
// verdict and warning, each with a short title and the sentence that says what
// happened and what to do. The analysis window shows the sentences; the guide
// lists the whole table, so that the two cannot say different things.
//
// The texts are German, the source texts of Qt's translation in the context
// "AnalysisTexts"; Title and Text translate them. GUI thread for the
// translations; the table itself is constant.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "measure/Verdict.h"

namespace analysis {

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
};

struct Message {
  MessageId id;
  bool warning;       // a warning does not reject a click; a verdict may
  const char* title;  // untranslated
  const char* text;   // untranslated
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

// The entry's title and sentence in the program's language.
QString Title(const Message& message);
QString Text(const Message& message);

}  // namespace analysis

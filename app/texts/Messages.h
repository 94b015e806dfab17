// SPDX-License-Identifier: GPL-3.0-or-later
// The table of verdicts and warnings (MessageTable.h) in the windows' language:
// its English texts through Qt's translation, German unless the user asks for
// English.
//
// GUI thread (translations are looked up).
#pragma once

#include <QString>

#include "app/texts/MessageTable.h"

namespace analysis {

using messages::Message;
using messages::MessageId;
using messages::Source;

// The entry's title and sentence in the windows' language.
QString Title(const Message& message, Source source = Source::Live);
QString Text(const Message& message, Source source = Source::Live);

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts/Messages.h"

#include <QCoreApplication>

namespace analysis {

// Passes a table entry's live or recording wording to Qt for translation; the English comes back
// when none is found.
QString Title(const Message& message, Source source) {
  return QCoreApplication::translate(messages::kContext, message.Title(source));
}

QString Text(const Message& message, Source source) {
  return QCoreApplication::translate(messages::kContext, message.Text(source));
}

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
// The guide as one HTML page in the program's language: the page written for
// the language, with the table of every message the program can show put in at
// its marker, so that the guide lists exactly what the windows say.
//
// GUI thread (translations are looked up).
#pragma once

#include <QCoreApplication>
#include <QString>

namespace guide {

class GuideText {
  Q_DECLARE_TR_FUNCTIONS(GuideText)

 public:
  // The whole guide; its images are resources ("qrc:/guide/...").
  static QString Page();
  // The table of messages alone: verdicts, then warnings, each with its title
  // and what it says to do.
  static QString MessagesTable();
  // The page's resource for the program's language.
  static QString PagePath();
};

}  // namespace guide

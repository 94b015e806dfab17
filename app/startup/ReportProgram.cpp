// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/ReportProgram.h"

#include <QGuiApplication>
#include <QLocale>
#include <iostream>

#include "app/cli/ReportCommand.h"
#include "app/texts/Language.h"
#include "platform/system/RuntimeFolder.h"

int RunReportProgram(char* programName, const CommandLine& command) {
  // Offscreen whatever the user's session offers: a report opens no window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  RuntimeFolder runtime;
  // Qt sees none of the command's arguments, so that no file name is taken
  // for one of its options.
  int argc = 1;
  char* argv[] = {programName, nullptr};
  QGuiApplication app(argc, argv);
  QString notice;
  const Language language =
      ChooseLanguage(qEnvironmentVariable("ZERDAK_LANG"), QLocale::system(), &notice);
  if (!notice.isEmpty()) std::cerr << "zerdak: " << notice.toStdString() << "\n";
  if (!InstallTranslation(app, language)) {
    std::cerr << "zerdak: " << MissingTranslationNotice(language) << "\n";
  }
  return RunReportCommand(command, std::cout, std::cerr);
}

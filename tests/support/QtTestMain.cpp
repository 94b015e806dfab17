// SPDX-License-Identifier: GPL-3.0-or-later
// Runs GoogleTest inside a QApplication, so that tests can make widgets, fonts
// and event loops. The application speaks German, the windows' own language. Without a display,
// Qt's offscreen platform is used. Settings go to a temporary folder of the process's own, never to
// the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/texts/Language.h"

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir settings;
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, settings.path());
  }
  QApplication app(argc, argv);
  InstallTranslation(app, Language::German);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

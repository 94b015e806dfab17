// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' translation into a language (none for German), installed into
// the test's application while an object of this class lives.
#pragma once

#include <QCoreApplication>
#include <QTranslator>

#include "app/startup/Language.h"

class Translation {
 public:
  explicit Translation(Language language)
      : installed_(InstallTranslation(*QCoreApplication::instance(), language)) {}
  ~Translation() {
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
    }
  }
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;
  bool Installed() const { return installed_; }

 private:
  bool installed_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' translation into a language, installed into the test's
// application while an object of this class lives; German again afterwards, as
// the test program starts.
#pragma once

#include <QCoreApplication>

#include "app/texts/Language.h"

class Translation {
 public:
  explicit Translation(Language language)
      : installed_(InstallTranslation(*QCoreApplication::instance(), language)) {}
  ~Translation() { InstallTranslation(*QCoreApplication::instance(), Language::German); }
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;
  bool Installed() const { return installed_; }

 private:
  bool installed_;
};

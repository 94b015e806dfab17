// SPDX-License-Identifier: GPL-3.0-or-later
// Sets QLocale's default (the locale of numbers on screen) for the rest of a
// test, and restores the one before.
#pragma once

#include <QLocale>

class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) : kept_(QLocale()) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(kept_); }
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;

 private:
  QLocale kept_;
};

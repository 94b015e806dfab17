// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test under the German process locale (decimal comma), as the program
// runs for a German user once Qt has read LANG. Skips when de_DE.UTF-8 is not
// installed, unless ZERDAK_REQUIRE_DE_LOCALE=1 (set by the test command, which
// builds the locale) makes that a failure.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

class GermanLocale {
 public:
  GermanLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  bool Active() const { return active_; }
  static bool Required() {
    const char* value = std::getenv("ZERDAK_REQUIRE_DE_LOCALE");
    return value && std::string(value) == "1";
  }

 private:
  std::string previous_;
  bool active_ = false;
};

// Inside a test body: switches to the German locale for the rest of the test, or
// skips (fails when the locale is required).
#define ZERDAK_USE_GERMAN_LOCALE(guard)                                     \
  GermanLocale guard;                                                       \
  if (!guard.Active()) {                                                    \
    if (GermanLocale::Required()) FAIL() << "de_DE.UTF-8 is not available"; \
    GTEST_SKIP() << "de_DE.UTF-8 is not available";                         \
  }                                                                         \
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",")

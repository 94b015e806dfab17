// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests that stream through a PulseAudio server: whether one answers,
// and whether this run requires one. The whole suite and CI set
// ZERDAK_REQUIRE_PULSE=1 and start a private server, so there a missing server
// fails the test; elsewhere the test is skipped.
#pragma once

#include <gtest/gtest.h>

namespace zerdak::test {

// Whether `pactl info` reaches a server within a few seconds. GUI thread.
bool PulseAnswers();
// Whether ZERDAK_REQUIRE_PULSE is "1".
bool PulseRequired();

}  // namespace zerdak::test

// First step of a test that needs the server: ends the test when none answers,
// as a failure where one is required and as a skip otherwise.
#define ZERDAK_REQUIRE_PULSE_SERVER()                                      \
  do {                                                                     \
    if (!::zerdak::test::PulseAnswers()) {                                 \
      if (::zerdak::test::PulseRequired()) {                               \
        FAIL() << "no PulseAudio server answers (ZERDAK_REQUIRE_PULSE=1)"; \
      }                                                                    \
      GTEST_SKIP() << "no PulseAudio server answers; start one with "      \
                      "scripts/pulseaudio-start.sh";                       \
    }                                                                      \
  } while (false)

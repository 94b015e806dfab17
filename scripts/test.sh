#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs the whole suite twice: in the release configuration and
# under AddressSanitizer + UndefinedBehaviorSanitizer. A PulseAudio server with a
# null sink runs for the loopback tests, and the release suite runs a second time
# under the German locale; the Debian package is built and checked. Ends with
# CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh

pulse_env=$(mktemp)
trap 'bash "$root/scripts/pulseaudio-stop.sh" "$pulse_env" >/dev/null 2>&1 || true; rm -f "$pulse_env"' EXIT
bash scripts/pulseaudio-start.sh "$pulse_env"
# shellcheck disable=SC1090
source "$pulse_env"
export ZERDAK_REQUIRE_PULSE=1

# German number formats: the locale is built into the build folder, not installed.
export LOCPATH=$(bash scripts/german-locale.sh "$root/build/locale")
export ZERDAK_REQUIRE_DE_LOCALE=1
# The program's own start on real display servers (the tests start Xvfb and a
# headless Weston themselves).
export ZERDAK_REQUIRE_XVFB=1 ZERDAK_REQUIRE_WESTON=1

jobs=$(nproc)

echo "== release build"
bash scripts/build.sh release
echo "== release tests"
ctest --preset release -j"$jobs"
echo "== release tests under LANG=de_DE.UTF-8"
LANG=de_DE.UTF-8 LC_ALL= ctest --preset release -j"$jobs"

echo "== Debian package"
bash scripts/package-check.sh

echo "== ASan+UBSan build"
bash scripts/build.sh asan
echo "== ASan+UBSan tests"
# Leaks are checked against scripts/lsan.supp; leak_check_test makes sure that a
# leak inside a Qt event handler still gets through it. Full unwinding on every
# allocation, so that the rules can match the frames of library functions.
# intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that
# malloc happens to place 16 bytes past a page boundary for one with a pre-2.25
# glibc header, and its leak check then dies reading that made-up range
# ("Tracer caught signal 11") after a test has passed; which block lands there
# changes with any allocation, so it strikes programs at random.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --preset asan -j"$jobs"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the Windows build under Wine, in a Wine prefix of its own and with a
# private PulseAudio server (a null sink whose monitor is the default source)
# behind Wine's sound drivers:
#   1. the test suite, cross-built, with Wine as CTest's emulator;
#   2. zerdak.com measure on the bench, and through WASAPI and MME on the
#      null sink's loopback (whose left channel is heard on both inputs),
#      and Ctrl+C during a measurement;
#   3. the installer, silently: the installed program's --version, measure on
#      the bench, analyse of a recording in a folder and under a name with
#      umlauts, and the uninstaller, which leaves nothing behind;
#   4. pictures of both windows as Wine shows them under Xvfb.
#
#   scripts/windows/test.sh BUILD QT_PREFIX NAME
# (called by scripts/windows.sh --test, after the build)
set -euo pipefail

build=$(cd "$1" && pwd)
qt=$2
name=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
program="$build/program/app"
pictures="$build/pictures"
mkdir -p "$pictures"

export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine finds Qt's and the MinGW runtime's libraries through WINEPATH.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="Z:${qt//\//\\}\\bin;Z:${runtime//\//\\};Z:\\usr\\x86_64-w64-mingw32\\lib"
wineboot -i >/dev/null 2>&1
# The fonts the suite's pictures are drawn with on Linux (Debian's DejaVu).
cp /usr/share/fonts/truetype/dejavu/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# Wine's desktop process starts with the first program that makes a window
# (Qt makes one to dispatch events) and inherits that program's output pipe;
# CTest would then wait for it forever. Started here, it holds /dev/null.
wine "$build/program/tests/numbers/numbers_test.exe" --gtest_list_tests >/dev/null 2>&1 </dev/null

bash "$root/scripts/pulseaudio-start.sh" "$build/pulse.env"
# shellcheck disable=SC1091
source "$build/pulse.env"
trap 'bash "$root/scripts/pulseaudio-stop.sh" "$build/pulse.env"; wineserver -k || true' EXIT

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "windows test: passed: $what" >&2
  else
    echo "windows test: FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

# 1. The suite.
check "the test suite under Wine" \
  ctest --test-dir "$build/program" -j"$(nproc)" --output-on-failure --timeout 300

# 2. The command line on the bench and on the sound server. A measurement
# plays its click on the left channel only, so the loopback hears the left
# channel on both inputs (every buffer has a delay to measure), at half
# volume, where the click does not clip.
pactl load-module module-remap-source source_name=both master=zerdak.monitor \
  master_channel_map=front-left,front-left channel_map=front-left,front-right >/dev/null
pactl set-default-source both
pactl set-sink-volume zerdak 50%
# Runs a measurement; passes when it measured an L->R delay.
measure_prints_delay() {
  local out
  out=$("$@" 2>&1) || { echo "$out" >&2; return 1; }
  echo "$out" | grep -Eq "^L->R delay: +[0-9]" || { echo "$out" >&2; return 1; }
}
on_bench() { ZERDAK_AUDIO=bench "$@"; }
check "zerdak.com measure on the bench" \
  on_bench measure_prints_delay wine "$program/zerdak.com" measure --clicks 10
# (Windows ends its console lines with CR LF.)
wine "$program/zerdak.com" --list-devices 2>&1 | tr -d '\r' >"$build/devices.txt" || true
cat "$build/devices.txt" >&2
# device HOST COLUMN: the number of the first device of HOST that can record
# (COLUMN 1) or play (COLUMN 0), from the listing's last two columns.
device() {
  awk -v host="$1" -v column="$2" \
    'index($0, "  " host "  ") && $(NF - column) == "yes" { print $1; exit }' "$build/devices.txt"
}
for host in "Windows WASAPI" MME; do
  input=$(device "$host" 1)
  output=$(device "$host" 0)
  check "zerdak.com --list-devices lists $host devices that record and play" \
    test -n "$input" -a -n "$output"
  [ -n "$input" ] && [ -n "$output" ] || continue
  check "zerdak.com measure through $host (input $input, output $output)" \
    measure_prints_delay wine "$program/zerdak.com" measure --clicks 10 \
    --input "$input" --output "$output"
done

# Ctrl+C (which Wine hands to the program as a console's Ctrl+C) ends a
# recording measurement with its summary, its recording finished, status 0.
ctrl_c_ends_cleanly() {
  local out="$build/ctrl-c" status=0
  rm -rf "$out" && mkdir -p "$out"
  ZERDAK_AUDIO=bench wine "$program/zerdak.com" measure --clicks 100000 \
    --record "Z:${out//\//\\}\\ctrl-c.wav" >"$out/stdout" 2>"$out/stderr" &
  local pid=$!
  sleep 8
  kill -INT "$pid"
  wait "$pid" || status=$?
  cat "$out/stdout" "$out/stderr" >&2
  [ "$status" -eq 0 ] && grep -q "L->R delay" "$out/stdout" &&
    [ "$(od -An -c -N4 "$out/ctrl-c.wav" | tr -d ' ')" = RIFF ] &&
    [ "$(stat -c %s "$out/ctrl-c.wav")" -gt 100000 ]
}
check "Ctrl+C ends a measurement cleanly" ctrl_c_ends_cleanly

# 3. The installer.
installed="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/Programs/Zerdak"
check "the installer installs silently" wine "$build/$name-setup.exe" /S
check "the installed program says its version" \
  bash -c "wine '$installed/zerdak.exe' --version | grep -q '^zerdak '"
folder="$WINEPREFIX/drive_c/Physik Übungen"
mkdir -p "$folder"
check "the installed program measures on the bench and records" \
  on_bench measure_prints_delay wine "$installed/zerdak.com" measure --clicks 10 \
  --record "C:\\Physik Übungen\\Messung Schüler ä.wav"
check "the installed program analyses a recording named with umlauts" \
  measure_prints_delay wine "$installed/zerdak.com" analyse "C:\\Physik Übungen\\Messung Schüler ä.wav"
check "the Start menu has its entry" \
  test -e "$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zerdak.lnk"
wine "$installed/uninstall.exe" /S
for _ in $(seq 1 30); do [ -e "$installed" ] || break; sleep 1; done
check "the uninstaller removes the program" test ! -e "$installed"

# 4. Pictures.
bash "$root/scripts/windows/pictures.sh" "$program" "$pictures" || failures=$((failures + 1))

if [ "$failures" -gt 0 ]; then
  echo "windows test: $failures failed" >&2
  exit 1
fi
echo "windows test: all passed" >&2

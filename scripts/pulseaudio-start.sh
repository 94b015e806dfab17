#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private PulseAudio server for the loopback tests: user mode (also as
# root), its own runtime and state folders, one null sink "zerdak" whose monitor
# is the default source. Exports nothing itself: it writes `export` lines for
# PULSE_RUNTIME_PATH and PULSE_STATE_PATH (and its pid and folder, for
# pulseaudio-stop.sh) to the file given as the first argument, to be sourced.
# The server lives in a new folder under /tmp, or in FOLDER when one is given:
# a server started again in the same folder is reached at the same address by
# clients that still have the first one's environment.
#
#   scripts/pulseaudio-start.sh /tmp/pulse.env && source /tmp/pulse.env
#   scripts/pulseaudio-start.sh ENV_FILE FOLDER
set -euo pipefail

env_file=${1:?usage: pulseaudio-start.sh ENV_FILE [FOLDER]}
folder=${2:-}
command -v pulseaudio >/dev/null || { echo "pulseaudio-start: pulseaudio is not installed" >&2; exit 1; }
command -v pactl >/dev/null || { echo "pulseaudio-start: pactl is not installed" >&2; exit 1; }

if [ -n "$folder" ]; then
  dir=$(cd "$folder" && pwd)
else
  dir=$(mktemp -d /tmp/zerdak-pulse.XXXXXX)
fi
mkdir -p "$dir/run" "$dir/state"
chmod 700 "$dir/run"
export PULSE_RUNTIME_PATH=$dir/run
export PULSE_STATE_PATH=$dir/state
unset PULSE_SERVER

pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=zerdak rate=44100 channels=2" \
  --log-target="file:$dir/pa.log"

ready=0
for _ in $(seq 1 100); do
  if pactl info >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.1
done
if [ "$ready" -ne 1 ]; then
  echo "pulseaudio-start: the server did not answer; log in $dir/pa.log" >&2
  tail -n 20 "$dir/pa.log" >&2 || true
  exit 1
fi
pactl set-default-sink zerdak
pactl set-default-source zerdak.monitor
pactl set-sink-volume zerdak 100%
pactl set-source-volume zerdak.monitor 100%

pid=$(cat "$dir/run/pid" 2>/dev/null || pgrep -n -f "pulseaudio --daemonize=yes.*$dir" || true)
{
  echo "export PULSE_RUNTIME_PATH='$dir/run'"
  echo "export PULSE_STATE_PATH='$dir/state'"
  echo "export ZERDAK_PULSE_DIR='$dir'"
  echo "export ZERDAK_PULSE_PID='$pid'"
} >"$env_file"

# The first stream on an idle sink can stall for a second or two: play and
# record half a second of silence now, so that the tests start on a warm sink.
if command -v pacat >/dev/null; then
  timeout 10 pacat --record -d zerdak.monitor --raw >/dev/null 2>&1 &
  rec=$!
  head -c 88200 /dev/zero | timeout 10 pacat --playback -d zerdak --raw \
    --format=s16le --rate=44100 --channels=2 >/dev/null 2>&1 || true
  kill "$rec" 2>/dev/null || true
  wait "$rec" 2>/dev/null || true
fi
echo "pulseaudio-start: server $pid running in $dir"

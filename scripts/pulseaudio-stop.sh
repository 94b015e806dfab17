#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stops the PulseAudio server that pulseaudio-start.sh started, by its pid, and
# removes its folder. The argument is the env file that pulseaudio-start.sh wrote.
set -uo pipefail

env_file=${1:?usage: pulseaudio-stop.sh ENV_FILE}
[ -f "$env_file" ] || exit 0
# shellcheck disable=SC1090
source "$env_file"
pid=${ZERDAK_PULSE_PID:-}
if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
fi
case "${ZERDAK_PULSE_DIR:-}" in
  /tmp/zerdak-pulse.*) rm -rf "$ZERDAK_PULSE_DIR" ;;
esac
exit 0

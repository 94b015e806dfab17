#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the de_DE.UTF-8 locale into a folder of our own (the machine's locale
# settings stay untouched) and prints the folder, to be used as LOCPATH.
# Usage: german-locale.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
if [ ! -f "$dir/de_DE.UTF-8/LC_NUMERIC" ]; then
  # localedef warns about nothing that matters here but exits 1 on warnings.
  localedef -i de_DE -f UTF-8 "$dir/de_DE.UTF-8" >/dev/null 2>&1 || [ -f "$dir/de_DE.UTF-8/LC_NUMERIC" ]
fi
echo "$dir"

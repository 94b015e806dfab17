#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches and unpacks one Debian source package, at the version the machine's
# own archive offers, without touching the machine's apt configuration: the
# source list and apt's state live in a private folder.
#
#   scripts/windows/fetch-source.sh PACKAGE STATE_DIR DEST_DIR
#
# Prints the unpacked source folder. Nothing is fetched when DEST_DIR already
# holds it.
set -euo pipefail

package=$1
state=$2
dest=$3
mkdir -p "$state/lists/partial" "$state/archives/partial" "$dest"

# deb-src lines that mirror the machine's own deb entries.
sources="$state/sources.list"
if [ ! -s "$sources" ]; then
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '
        /^URIs:/ { uri = $2 }
        /^Suites:/ { n = split(substr($0, index($0, $2)), s, " ") }
        /^Components:/ { comp = substr($0, index($0, $2)) }
        /^Signed-By:/ { key = $2 }
        /^$/ { flush() }
        END { flush() }
        function flush() {
          if (uri != "") for (i = 1; i <= n; i++)
            printf "deb-src [signed-by=%s] %s %s %s\n", key, uri, s[i], comp
          uri = ""; n = 0
        }' "$f"
    done
  } > "$sources"
fi

apt_options=(
  -o "Dir::Etc::sourcelist=$sources" -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache::archives=$state/archives"
  -o "Dir::State::status=/var/lib/dpkg/status" -o "APT::Get::List-Cleanup=0"
)
if [ ! -e "$state/lists/updated" ]; then
  apt-get "${apt_options[@]}" update -qq >&2
  touch "$state/lists/updated"
fi

version=$(apt-cache "${apt_options[@]}" showsrc "$package" |
  sed -n 's/^Version: //p' | sort -V | tail -1)
upstream=${version#*:}
upstream=${upstream%-*}
upstream=${upstream%+dfsg*}
folder=$(find "$dest" -maxdepth 1 -mindepth 1 -type d -name "${package}-*" | head -1)
if [ -z "$folder" ]; then
  (cd "$dest" && apt-get "${apt_options[@]}" source -qq --download-only "$package=$version" >&2 &&
    dpkg-source --no-check -x ./*.dsc >/dev/null 2>&1 >&2)
  folder=$(find "$dest" -maxdepth 1 -mindepth 1 -type d -name "${package}-*" | head -1)
fi
echo "$folder"

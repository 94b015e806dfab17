#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it: the paths it must hold, their owner
# and modes, its dependencies, lintian (errors fail), the metainfo, desktop
# entry and manual page as installed, and the program unpacked from it run
# without a display: --version, the window offscreen, and a short measurement
# on the simulated bench.
# Ends with "package-check: N passed, M failed"; exits 1 when any check failed.
#
#   scripts/package-check.sh         build the package with scripts/package.sh, check it
#   scripts/package-check.sh DEB     check the package DEB as it is
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 1 ]; then
  echo "usage: scripts/package-check.sh [DEB]" >&2
  exit 2
fi
deb=${1:-$(bash scripts/package.sh | tail -n 1)}
echo "package-check: $deb"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

passed=0
failed=0
exec 3>&1  # the terminal, for output that is shown whatever the outcome
# check NAME COMMAND...: runs the command, its output shown only when it fails.
check() {
  local name=$1 output
  shift
  if output=$("$@" 2>&1); then
    echo "package-check: ok   $name"
    passed=$((passed + 1))
  else
    echo "package-check: FAIL $name"
    [ -n "$output" ] && sed 's/^/    /' <<<"$output"
    failed=$((failed + 1))
  fi
}

app_id=io.github.zerdak.Zerdak
required_paths=(
  usr/bin/zerdak
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  usr/share/icons/hicolor/scalable/apps/zerdak.svg
  usr/share/man/man1/zerdak.1.gz
  usr/share/doc/zerdak/copyright
  usr/share/doc/zerdak/changelog.Debian.gz
)
source scripts/icon-sizes.sh
for size in "${icon_sizes[@]}"; do
  required_paths+=("usr/share/icons/hicolor/${size}x${size}/apps/zerdak.png")
done

contents_hold_required_paths() {
  local listing missing=0
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for path in "${required_paths[@]}"; do
    if ! grep -qxF "./$path" <<<"$listing"; then
      echo "missing: /$path"
      missing=1
    fi
  done
  return $missing
}

# Everything under /usr, owned by root; directories and the program 0755, the
# other files 0644.
contents_have_sane_owner_and_modes() {
  dpkg-deb -c "$deb" | awk '
    $6 == "./" { next }
    $2 != "root/root" { print "owner " $2 ": " $6; bad = 1 }
    $6 !~ /^\.\/usr\// { print "outside /usr: " $6; bad = 1 }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
    $1 ~ /^-/ && $6 == "./usr/bin/zerdak" && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
    $1 ~ /^-/ && $6 != "./usr/bin/zerdak" && $1 != "-rw-r--r--" { print "mode " $1 ": " $6; bad = 1 }
    END { exit bad }'
}

program_is_stripped() {
  file "$unpacked/usr/bin/zerdak" | tee /dev/stderr | grep -q ', stripped'
}

# The libraries from dpkg-shlibdeps, and the Wayland platform plugin that Qt
# loads at run time.
depends_name_the_libraries_and_plugins() {
  local depends missing=0
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for package in libqt6core6 libqt6gui6 libqt6widgets6 libportaudio2 libc6 qt6-wayland; do
    if ! grep -qE "(^|, )$package( |,|$)" <<<"$depends"; then
      echo "missing: $package"
      missing=1
    fi
  done
  return $missing
}

# Lintian's findings are always shown; only errors fail.
lintian_finds_no_errors() {
  lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' | sed 's/^/    lintian: /' >&3
}

# man's warnings name troff mistakes that would garble the page.
manual_page_renders_cleanly() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$unpacked/usr/share/man/man1/zerdak.1.gz" 2>&1 >/dev/null)
  echo "$warnings"
  [ -z "$warnings" ]
}

# The program as started where there is no display.
without_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

program_prints_the_package_version() {
  local version output
  version=$(dpkg-deb -f "$deb" Version)
  version=${version%-*}
  output=$("${without_display[@]}" "$unpacked/usr/bin/zerdak" --version)
  echo "printed: $output"
  [ "$output" = "zerdak $version" ]
}

# No display: the window runs offscreen on the bench and writes its picture.
window_runs_offscreen() {
  "${without_display[@]}" ZERDAK_AUDIO=bench ZERDAK_SNAPSHOT="$unpacked/window.png" \
    timeout 60 "$unpacked/usr/bin/zerdak" &&
    file "$unpacked/window.png" | grep -q 'PNG image data'
}

program_measures_on_the_bench() {
  "${without_display[@]}" ZERDAK_AUDIO=bench timeout 120 "$unpacked/usr/bin/zerdak" measure --clicks 3
}

check "package holds the required paths" contents_hold_required_paths
check "files owned by root with sane modes" contents_have_sane_owner_and_modes
check "program is stripped" program_is_stripped
check "dependencies" depends_name_the_libraries_and_plugins
check "lintian finds no errors" lintian_finds_no_errors
check "appstreamcli validate" \
  appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
check "desktop-file-validate" \
  desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
check "manual page renders without warnings" manual_page_renders_cleanly
check "zerdak --version" program_prints_the_package_version
check "window offscreen" window_runs_offscreen
check "zerdak measure on the bench" program_measures_on_the_bench

echo "package-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# `cmake --install` lays out the programs, the language libraries, the desktop entry, the
# AppStream metainfo, the icon and the sysctl file below a prefix; the desktop entry and the
# metainfo validate and name each other, the icon and the program; the metainfo's newest release
# is the project's version, which the Debian package carries too.
#
# usage: install_layout_test.sh BUILD_DIR APP_ID PROJECT_VERSION WORK_DIR
set -euo pipefail
build=$1 app_id=$2 version=$3 root=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=packaged_files.sh
source "$here/packaged_files.sh"

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$root"
cmake --install "$build" --prefix "$root" >"$root.log" 2>&1 || { cat "$root.log" >&2; fail "cmake --install failed"; exit 1; }

while read -r f; do
  [ -f "$root/$f" ] || fail "cmake --install did not lay out $f"
done < <(korvane_packaged_files "$app_id")
for program in korvane korvanectl korvane-unitsim; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
done

desktop=$root/share/applications/$app_id.desktop
metainfo=$root/share/metainfo/$app_id.metainfo.xml
if [ -f "$desktop" ]; then
  # Hints count as faults too: each one shows up in some desktop's menu.
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$root/bin/${exec_line%% *}" ] || fail "the desktop entry starts '$exec_line', which is not installed in bin/"
  [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon '$icon' is not installed"
fi
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net --strict --pedantic "$metainfo" || fail "appstreamcli validate: the metainfo has faults"
  # The tree check finds the desktop entry the metainfo launches.
  appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree: the metainfo and the desktop entry do not match"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
  # Releases are listed newest first.
  newest=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
  [ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the project's version $version: add a <release> for it"
fi

sysctl_file=$root/lib/sysctl.d/60-korvane.conf
if [ -f "$sysctl_file" ]; then
  settings=$(grep -Ev '^[[:space:]]*(#|$)' "$sysctl_file")
  [ "$settings" = "net.core.rmem_max = 8388608" ] || fail "60-korvane.conf sets '$settings', not only net.core.rmem_max = 8388608"
fi

[ $status -eq 0 ] && echo "cmake --install lays out $(korvane_packaged_files "$app_id" | wc -l) files; desktop entry and metainfo valid"
exit $status

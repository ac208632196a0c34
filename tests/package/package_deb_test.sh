#!/usr/bin/env bash
# Builds the Debian package from the build folder with cpack, installs it into this system with
# dpkg, checks what it installed, starts the installed korvane --demo under Xvfb and the
# installed tools, and removes the package again, also when a step fails. Needs root; meant for
# a throwaway machine such as CI's. It never replaces a korvane package it did not install.
#
# usage: package_deb_test.sh BUILD_DIR APP_ID PROJECT_VERSION WORK_DIR
# Exits 77 (skipped) without root or without dpkg.
set -uo pipefail
build=$1 app_id=$2 version=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=packaged_files.sh
source "$here/packaged_files.sh"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "this test installs the package into the system with dpkg, which needs root"
command -v dpkg >/dev/null && command -v dpkg-query >/dev/null && command -v dpkg-deb >/dev/null ||
  skip "dpkg is not available"
for tool in cpack dpkg-shlibdeps file xvfb-run import identify; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing: run scripts/install-deps.sh"
done

# What this test installed, by the md5sums control file of the package (the same in the .deb and
# in dpkg's database): kept beside the work folder until the package is removed, so that a run
# that was killed before its clean-up is recognised by the next one.
marker=$work.installed
fingerprint_of_deb() { dpkg-deb -I "$1" md5sums | md5sum | cut -d' ' -f1; }
fingerprint_installed() { dpkg-query --control-show korvane md5sums 2>/dev/null | md5sum | cut -d' ' -f1; }
package_state() { dpkg-query -W -f='${db:Status-Status}' korvane 2>/dev/null; }

state=$(package_state)
case "$state" in
  "" | not-installed) ;;
  *)
    if [ -f "$marker" ] && [ "$(cat "$marker")" = "$(fingerprint_installed)" ]; then
      echo "removing the korvane package that an earlier run of this test left installed"
      dpkg -r korvane >/dev/null || fail "dpkg -r korvane could not remove an earlier run's package"
      rm -f "$marker"
    else
      fail "a korvane package ($state, $(dpkg-query -W -f='${Version}' korvane)) that this test did not install is on this system; the test does not replace it (remove it with 'dpkg -r korvane', or run the test on a throwaway machine)"
    fi
    ;;
esac

rm -rf "$work"
mkdir -p "$work"

installed=0
remove_package() {
  local rc=$?
  if [ $installed -eq 1 ]; then
    if timeout 120 dpkg -r korvane >"$work/dpkg-r.log" 2>&1; then
      rm -f "$marker"
      if [ -e /usr/bin/korvane ] || [ -e "/usr/share/applications/$app_id.desktop" ]; then
        echo "FAIL: dpkg -r korvane left the package's files behind" >&2
        rc=1
      fi
    else
      echo "FAIL: dpkg -r korvane failed; the package stays installed:" >&2
      cat "$work/dpkg-r.log" >&2
      rc=1
    fi
  fi
  exit $rc
}
trap remove_package EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The package, from what the build folder holds.
timeout 240 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/cpack/korvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single korvane_*.deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvane ] || fail "the package is named '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "the package's version is '$(field Version)', the project's $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "the package is for '$(field Architecture)'"
# dpkg-shlibdeps named the Qt libraries the programs link; the SVG plugins' package is named by hand.
depends=$(field Depends)
for needed in libqt6widgets6 libqt6uitools6 libcurl4 libqt6svg6; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

# Into the system.
fingerprint_of_deb "$deb" >"$marker"
installed=1
timeout 120 dpkg -i "$deb" >"$work/dpkg-i.log" 2>&1 ||
  { cat "$work/dpkg-i.log" >&2; fail "dpkg -i failed (missing dependencies: 'apt-get -f install' would bring them)"; }
[ "$(package_state)" = installed ] || fail "after dpkg -i the package is '$(package_state)'"

listed=$(dpkg -L korvane)
while read -r f; do
  grep -qx "/usr/$f" <<<"$listed" || fail "dpkg -L korvane does not list /usr/$f"
  [ -f "/usr/$f" ] || fail "/usr/$f is listed but not installed"
done < <(korvane_packaged_files "$app_id")

# The installed tools answer --help without a display.
for tool in korvanectl korvane-unitsim korvane; do
  out=$(timeout 20 "/usr/bin/$tool" --help 2>&1) || fail "/usr/bin/$tool --help failed: $out"
  grep -qi '^usage:' <<<"$out" || fail "/usr/bin/$tool --help printed no usage: $out"
done

# The installed program under a virtual display.
timeout 90 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$here/installed_demo.sh" "$work/demo" ||
  fail "the installed korvane --demo did not run (last screenshot: $work/demo/demo.png)"

echo "korvane $(field Version) packaged, installed with dpkg, run under Xvfb, removed again"

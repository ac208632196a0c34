#!/usr/bin/env bash
# Fails when the build or the tests use a file that scripts/install-deps.sh would not bring to a
# fresh Debian 12 machine. A package that happens to be installed here (by hand, or by another
# project) lets CMake find it and the tests pass, while a fresh machine stops at configure time;
# this check makes such a gap fail on every machine.
#
# usage: check-deps.sh BUILD_DIR...
# What it checks, in each configured build folder:
#   - every CMake file the configure step read (the regeneration inputs in build.ninja),
#   - every file path CMake cached (libraries, headers, compilers, programs),
#   - the shared libraries the built programs load (ldd of bin/*; a Windows program of the
#     cross build loads only system DLLs, which wine brings),
# and the programs the test command and the tests run (below). Each file must belong to a package
# that install-deps.sh installs, to one of their dependencies, or to an essential package.
set -euo pipefail
cd "$(dirname "$0")/.."

# Programs the test command and the tests start by name (the package tests: cpack with
# dpkg-shlibdeps and file, dpkg, the metadata validators, Xvfb and ImageMagick; the dissector
# test: tshark and tcpdump; pdftotext, pdfinfo and pdftoppm read the printed report back; the
# Windows cross build: its compilers and wine).
test_programs=(cmake ninja ctest c++ clang++ ip unshare
  cpack dpkg dpkg-deb dpkg-shlibdeps file appstreamcli desktop-file-validate xvfb-run Xvfb xauth import identify
  tshark tcpdump
  pdftotext pdfinfo pdftoppm
  x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix wine wineboot wineserver)
# Python modules the tests import, with the system's interpreter (the FTP server of the firmware
# tests).
test_python_modules=(pyftpdlib)
# Data files the program and the tests read at run time: Qt's Japanese texts (standard buttons,
# file and print dialogs), which the program loads from Qt's translations folder.
runtime_files=(/usr/share/qt6/translations/qtbase_ja.qm)

listed=$(bash -c 'source <(sed -n "/^packages=(/,/^)/p" scripts/install-deps.sh); printf "%s\n" "${packages[@]}"')

closure_of() {
  # shellcheck disable=SC2086
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $listed 2>/dev/null | grep -v '^ ' | sed -e 's/:.*//' -e 's/[<>]//g'
}
closure=$(closure_of)
if [ -z "$closure" ]; then
  # apt-cache knows nothing before the first 'apt-get update' of a machine.
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  closure=$(closure_of)
fi
if [ -z "$closure" ]; then
  echo "check-deps: apt-cache gives no dependencies for the packages of install-deps.sh" >&2
  exit 1
fi
essential=$(dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" {print $1}')
allowed=$(printf '%s\n%s\n%s\n' "$listed" "$closure" "$essential" | sort -u)

files=()
for dir in "$@"; do
  [ -f "$dir/CMakeCache.txt" ] || { echo "check-deps: $dir is not a configured build folder" >&2; exit 1; }
  # The project's own files (its sources, the build folder) are no package's.
  source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")
  build_dir=$(cd "$dir" && pwd)
  own="^($source_dir|$build_dir)/"
  if [ -f "$dir/build.ninja" ]; then
    while read -r f; do files+=("$f"); done < <(grep -m1 '^build build.ninja: RERUN_CMAKE' "$dir/build.ninja" |
      tr ' ' '\n' | grep '^/' | grep -Ev "$own")
  fi
  # Cached paths count when the generated build uses them: FindOpenGL, for one, caches every
  # library it sees, wanted or not.
  while read -r f; do
    grep -qsF -- "$f" "$dir/build.ninja" "$dir/CMakeFiles/rules.ninja" && files+=("$f")
  done < <(sed -n 's/^[A-Za-z0-9_.+-]*:FILEPATH=\(\/.*\)$/\1/p' "$dir/CMakeCache.txt" | grep -Ev "$own")
  if [ -d "$dir/bin" ]; then
    for exe in "$dir"/bin/*; do
      [ -f "$exe" ] && [ -x "$exe" ] || continue
      while read -r f; do files+=("$f"); done < <(ldd "$exe" 2>/dev/null | sed -n 's/.*=> \(\/[^ ]*\).*/\1/p')
    done
  fi
done
for p in "${test_programs[@]}"; do
  path=$(command -v "$p") || { echo "check-deps: the tests need '$p', which is not installed" >&2; exit 1; }
  files+=("$path")
done
for f in "${runtime_files[@]}"; do
  [ -e "$f" ] || { echo "check-deps: the program and the tests need $f, which is not installed" >&2; exit 1; }
  files+=("$f")
done
for m in "${test_python_modules[@]}"; do
  path=$(/usr/bin/python3 -c "import $m; print($m.__file__)" 2>/dev/null) ||
    { echo "check-deps: the tests need the Python module '$m', which is not installed" >&2; exit 1; }
  files+=("/usr/bin/python3" "$path")
done

# The package that ships each file, from dpkg's file lists: under the name given, the name it
# resolves to, or its other spelling on a merged-/usr system.
candidates_of() {
  local f=$1 real c
  real=$(readlink -f "$f" 2>/dev/null || echo "$f")
  for c in "$f" "$real"; do
    printf '%s\t%s\n' "$f" "$c"
    case "$c" in /usr/*) printf '%s\t%s\n' "$f" "${c#/usr}" ;; *) printf '%s\t%s\n' "$f" "/usr$c" ;; esac
  done
}
wanted=$(for f in $(printf '%s\n' "${files[@]}" | sort -u); do [ -e "$f" ] && candidates_of "$f"; done)
owners=$(awk -F'\t' '
  NR == FNR { want[$2] = want[$2] " " $1; next }
  FNR == 1 { pkg = FILENAME; sub(/.*\//, "", pkg); sub(/\.list$/, "", pkg); sub(/:.*/, "", pkg) }
  ($0 in want) { n = split(want[$0], fs, " "); for (i = 1; i <= n; i++) if (!(fs[i] in owner)) owner[fs[i]] = pkg }
  END { for (f in want) { n = split(want[f], fs, " "); for (i = 1; i <= n; i++) if (!(fs[i] in done)) { done[fs[i]] = 1; print fs[i] "\t" ((fs[i] in owner) ? owner[fs[i]] : "") } } }
' <(printf '%s\n' "$wanted") /var/lib/dpkg/info/*.list)

lacking=()
unowned=()
declare -A seen=()
while IFS=$'\t' read -r f pkg; do
  [ -n "$f" ] || continue
  if [ -z "$pkg" ]; then unowned+=("$f"); continue; fi
  [ -n "${seen[$pkg]:-}" ] && continue
  seen[$pkg]=1
  grep -qx "$pkg" <<<"$allowed" || lacking+=("$pkg ($f)")
done <<<"$owners"

status=0
if [ ${#lacking[@]} -gt 0 ]; then
  echo "check-deps: the build or the tests use packages that scripts/install-deps.sh does not install:" >&2
  printf '  %s\n' "${lacking[@]}" >&2
  status=1
fi
if [ ${#unowned[@]} -gt 0 ]; then
  echo "check-deps: the build or the tests use files that no Debian package ships:" >&2
  printf '  %s\n' "${unowned[@]}" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-deps: every package the build and the tests use comes from install-deps.sh (${#seen[@]} packages)"
exit $status

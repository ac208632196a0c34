#!/usr/bin/env bash
# Run by package_deb_test.sh inside xvfb-run (DISPLAY set): starts the installed
# /usr/bin/korvane --demo (simulated units in the process, nothing sent on any network) with a
# search at start, and checks that
#   - it loads its language library from the installed /usr/share/korvane,
#   - it paints a window (the screen is not blank) and the screen settles (the search has ended),
#   - it is still running then, and it has printed nothing on stderr;
# then stops it by its process id. The last screenshot stays in WORK_DIR/demo.png.
#
# usage: installed_demo.sh WORK_DIR
set -uo pipefail
work=$1
program=/usr/bin/korvane
# Each wait below polls a condition, at most this many times.
readonly polls=100

mkdir -p "$work/home" "$work/profile" "$work/runtime"
chmod 700 "$work/runtime"
# Root's own home, profile and runtime folder stay untouched; English texts.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime LANG=C.UTF-8 LC_ALL=C.UTF-8
# The X server of xvfb-run, not the offscreen platform the other tests run on.
unset QT_QPA_PLATFORM

"$program" --demo --search-at-start --profile-dir "$work/profile" >"$work/demo.out" 2>"$work/demo.err" &
pid=$!
stop() {
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
  fi
}
trap stop EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/demo.err" ] && { echo "korvane's stderr:" >&2; cat "$work/demo.err" >&2; }
  exit 1
}
running() { kill -0 "$pid" 2>/dev/null || fail "$program --demo ended early (stdout: $(cat "$work/demo.out"))"; }

# The language library is mapped into the process from the installed folder beside bin/.
for ((i = 0; i < polls; i++)); do
  running
  grep -Eq ' /usr/share/korvane/korvanelang(jp|en)\.rcc$' "/proc/$pid/maps" && break
  sleep 0.1
done
[ $i -lt $polls ] || fail "$program did not load a language library from /usr/share/korvane"

# A painted window has hundreds of colours; the empty Xvfb screen has one or two. Once painted,
# the screen settles when the search at start has ended and the list is filled: two screenshots
# in a row are then the same.
shot() { import -window root "$work/demo.png" && identify -format '%k %#\n' "$work/demo.png"; }
painted=0 previous=
for ((i = 0; i < polls; i++)); do
  running
  read -r colours signature < <(shot) || fail "import -window root could not take a screenshot"
  if [ "$colours" -gt 32 ]; then
    painted=1
    [ "$signature" = "$previous" ] && break
    previous=$signature
  fi
  sleep 0.2
done
[ $painted -eq 1 ] || fail "the screen stayed blank ($colours colours): korvane showed no window"
[ $i -lt $polls ] || fail "the screen never settled: korvane kept repainting"
running

[ -s "$work/demo.err" ] && fail "korvane printed on stderr"
trap - EXIT
kill "$pid"
wait "$pid"
rc=$?
# SIGTERM ends it (128 + 15); anything else means it had ended on its own meanwhile.
[ $rc -eq 143 ] || fail "korvane ended with $rc instead of by the signal"
echo "korvane --demo ran from /usr/bin, loaded its library from /usr/share/korvane and painted $colours colours"

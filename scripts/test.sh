#!/usr/bin/env bash
# Builds Korvane and runs every test: the pure core under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target briefly, the pure core cross-built for Windows and
# tested under wine, a check that every package the builds and tests use comes from
# scripts/install-deps.sh, then the whole suite (unit, GUI under the offscreen platform, real-UDP
# integration against korvane-unitsim, network namespaces).
# The last lines are ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== core under ASan/UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
  -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

echo "== fuzz targets"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_FUZZ=ON \
  -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz
for target in build-fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "-- $name"
  "$target" -max_total_time="${KORVANE_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -print_final_stats=0 "$work" 2>&1 | tail -n 2
  rm -rf "$work"
done

echo "== Windows protocol and transport under wine"
# The layers without Qt cross-built for Windows (preset windows-cross: cmake/mingw-w64.cmake),
# their tests run under wine, headless, in a wine prefix inside the build folder.
windows_start=$SECONDS
cmake --preset windows-cross | { grep 'under wine leaves out' || true; }
cmake --build --preset windows-cross
# Wine binds every UDP socket to 0.0.0.0, so the tests' sockets on port 9090 would collide with
# any other program's on this machine (another test run, say). In a network namespace of their
# own (unshare -rn: nothing but a loopback) they cannot, and nothing can leave the machine.
netns=(unshare -rn)
if ! unshare -rn true 2>/dev/null; then
  netns=()
  echo "(no network namespace allowed here: the Windows tests need port 9090 free on 127.0.0.0/8)"
fi
"${netns[@]}" env KORVANE_NETNS=${#netns[@]} bash -s <<'WINE'
set -euo pipefail
[ "$KORVANE_NETNS" = 0 ] || ip link set lo up
# No Mono or Gecko in the prefix: nothing here needs them, and wine would look for an installer.
export WINEPREFIX="$PWD/build-win/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# One wine server for the whole stage, inside the namespace, so that each test program starts
# quickly; a server of this prefix left from an earlier run would hold its sockets outside.
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# The prefix (made once) and wine's own services, started here with their output detached: a
# service started by the first test program would hold that test's output open.
if [ -f "$WINEPREFIX/system.reg" ]; then wineboot; else wineboot -i; fi </dev/null >/dev/null 2>&1
ctest --preset windows-cross
WINE
echo "(Windows stage: $((SECONDS - windows_start)) s)"

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

echo "== dependencies"
bash scripts/check-deps.sh build-asan build-fuzz build-win build

echo "== full suite"
ctest --test-dir build --output-on-failure -j2

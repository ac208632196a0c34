#!/usr/bin/env bash
# Builds Korvane and starts it. Arguments go to the program: `--demo` runs it against a
# simulated LAN of units inside the program, so nothing is sent on the network.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target korvane korvane_language_libraries
exec build/bin/korvane "$@"

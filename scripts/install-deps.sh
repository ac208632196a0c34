#!/usr/bin/env bash
# Installs the Debian 12 packages Korvane builds, tests and runs with.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6opengl6-dev
  qt6-translations-l10n
  libgl-dev libcurl4-openssl-dev libqt6svg6
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev llvm
  xvfb xauth fonts-noto-cjk fonts-dejavu-core imagemagick poppler-utils iproute2
  python3-pyftpdlib
  tshark tcpdump
  dpkg-dev file appstream desktop-file-utils
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
$SUDO apt-get update -qq
# wireshark-common (with tshark) asks whether non-root users may capture: no (the dissector test
# captures as root). The answer is given here, and the front end set through env, because sudo
# does not pass DEBIAN_FRONTEND on.
echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

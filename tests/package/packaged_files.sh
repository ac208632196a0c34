# Sourced by the package tests: the files the install step lays out, relative to the prefix
# (/usr in the Debian package).
#
# usage: korvane_packaged_files APP_ID
korvane_packaged_files() {
  local app_id=$1
  printf '%s\n' \
    bin/korvane \
    bin/korvanectl \
    bin/korvane-unitsim \
    share/korvane/korvanelangjp.rcc \
    share/korvane/korvanelangen.rcc \
    share/korvane/wireshark/korvane.lua \
    "share/applications/$app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" \
    share/icons/hicolor/scalable/apps/korvane.svg \
    lib/sysctl.d/60-korvane.conf
}

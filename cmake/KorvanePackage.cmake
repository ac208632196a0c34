# Desktop integration, the receive-buffer sysctl and the Debian package.
#
#   cmake --install build --prefix DIR     the layout below DIR
#   cpack -G DEB --config build/CPackConfig.cmake
#                                          korvane_<version>_<arch>.deb with the same layout under /usr
#
# KORVANE_APP_ID (top-level CMakeLists.txt) names the desktop entry, the AppStream metainfo and the
# program's desktop file name alike.
if(KORVANE_BUILD_GUI)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KORVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KORVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/lang/jp/images/icon128.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME korvane.svg)
endif()
# systemd-sysctl reads /usr/lib/sysctl.d (and /usr/local/lib/sysctl.d); not the library folder,
# which is lib/<triplet> on Debian.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/60-korvane.conf DESTINATION lib/sysctl.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@korvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find industrial units on the LAN and commission them")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvane sends one UDP search request on an Ethernet LAN, lists every
industrial unit that answers, and for the selected unit changes its IP
settings, edits its communication settings, updates its firmware, saves and
restores settings files, prints a settings report and starts the maker's
configuration tools.

The package holds the desktop program, korvanectl (the same commands for
scripts) and korvane-unitsim (a simulated LAN of units). It raises
net.core.rmem_max to 8 MiB from the next boot on, so that searches with
thousands of answering units lose no answer.")
# The packaged programs are stripped; the build folder keeps the debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvane.example/")
# The shared libraries the programs link come from dpkg-shlibdeps. Qt loads its SVG icon engine
# and image plugin at run time (toolbar and window icons), which no link shows: libqt6svg6 holds
# them. The desktop opener (manuals, set-up pages) is xdg-open; the Japanese texts want a CJK font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

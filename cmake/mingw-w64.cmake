# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (posix thread model, for
# std::thread), the tests run under wine. Only the layers without Qt build here (no Qt 6 for
# Windows on Debian), without the FTP upload (no libcurl for Windows on Debian). The preset
# windows-cross (CMakePresets.json) sets it up, unoptimised for a short build:
#
#   cmake --preset windows-cross && cmake --build --preset windows-cross && ctest --preset windows-cross
#
# Packages: g++-mingw-w64-x86-64-posix, wine, wine64 (scripts/install-deps.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVANE_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the target system's folder only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config would describe the host's libraries.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "no pkg-config for the Windows cross build")

# Each program is one self-contained .exe: no MinGW runtime DLL has to be found when it runs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest starts the programs under wine: headless, quiet, in a wine prefix inside the build folder
# rather than in the user's home, without Mono and Gecko (a new prefix would look for them).
find_program(KORVANE_WINE wine)
if(KORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${KORVANE_WINE})
endif()

# Cross build for 64-bit Windows with mingw-w64; the test programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BREVALO_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model, so that std::thread, std::mutex and friends are available.
find_program(BREVALO_MINGW_CXX NAMES ${BREVALO_MINGW_TRIPLE}-g++-posix ${BREVALO_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(BREVALO_MINGW_CC NAMES ${BREVALO_MINGW_TRIPLE}-gcc-posix ${BREVALO_MINGW_TRIPLE}-gcc
             REQUIRED)
set(CMAKE_CXX_COMPILER "${BREVALO_MINGW_CXX}")
set(CMAKE_C_COMPILER "${BREVALO_MINGW_CC}")
set(CMAKE_RC_COMPILER ${BREVALO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BREVALO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in statically, so an .exe starts under wine without DLL search paths.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine runs each test program with a prefix of its own in the build directory, quietly and
# without the Mono and Gecko installers. scripts/test-windows creates the prefix once with
# `wineboot -i` before ctest starts, so parallel tests do not race to create it.
find_program(BREVALO_WINE NAMES wine wine64 PATHS /usr/bin /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(BREVALO_WINE)
    if(NOT DEFINED BREVALO_WINEPREFIX)
        set(BREVALO_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "wine prefix of the tests")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR
        /usr/bin/env "WINEPREFIX=${BREVALO_WINEPREFIX}" WINEDEBUG=-all
        "WINEDLLOVERRIDES=mscoree,mshtml=" "${BREVALO_WINE}")
endif()

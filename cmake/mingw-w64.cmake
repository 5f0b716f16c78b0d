# Cross build for 64-bit Windows with mingw-w64; the test programs run under wine.
# The system, the compilers, windres and the search rules are those Qt was built with.
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-base.cmake")

set(BREVALO_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model, so that std::thread, std::mutex and friends are available; the
# plain names where a system has only those.
find_program(BREVALO_MINGW_CXX NAMES ${CMAKE_CXX_COMPILER} ${BREVALO_MINGW_TRIPLE}-g++ REQUIRED)
find_program(BREVALO_MINGW_CC NAMES ${CMAKE_C_COMPILER} ${BREVALO_MINGW_TRIPLE}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER "${BREVALO_MINGW_CXX}")
set(CMAKE_C_COMPILER "${BREVALO_MINGW_CC}")

# Qt for Windows comes from the cache that scripts/build-qt-windows fills; the program's
# widgets need it, the core alone does not. BREVALO_QT_WINDOWS (cache or environment) names
# another prefix.
if(NOT BREVALO_QT_WINDOWS AND DEFINED ENV{BREVALO_QT_WINDOWS})
    set(BREVALO_QT_WINDOWS "$ENV{BREVALO_QT_WINDOWS}")
endif()
if(NOT BREVALO_QT_WINDOWS)
    execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-windows" --print-prefix
                    OUTPUT_VARIABLE BREVALO_QT_WINDOWS OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()
# try_compile projects read this file again and get the prefix passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BREVALO_QT_WINDOWS)

if(BREVALO_QT_WINDOWS AND EXISTS "${BREVALO_QT_WINDOWS}/.complete")
    list(PREPEND CMAKE_FIND_ROOT_PATH "${BREVALO_QT_WINDOWS}")
    # Qt's moc, rcc and uic run on the build machine: Debian's own, of the same version.
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
elseif(NOT CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE")
    # Said once, though each language reads this file.
    get_property(brevalo_hint_said GLOBAL PROPERTY BREVALO_QT_HINT_SAID)
    if(NOT brevalo_hint_said)
        set_property(GLOBAL PROPERTY BREVALO_QT_HINT_SAID TRUE)
        message(STATUS "No Qt for Windows at \"${BREVALO_QT_WINDOWS}\": scripts/build-qt-windows "
                       "builds it (the core alone builds without it: -DBREVALO_BUILD_UI=OFF)")
    endif()
endif()
# GCC's own runtime linked in; Qt's DLLs import the runtime DLLs all the same, so the program
# folder and the test runs get libstdc++-6.dll, libgcc_s_seh-1.dll and libwinpthread-1.dll
# (a fully -static program would carry a second copy of the C++ runtime beside Qt's).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
file(GLOB BREVALO_MINGW_RUNTIME_DIRS LIST_DIRECTORIES true
     /usr/lib/gcc/${BREVALO_MINGW_TRIPLE}/*-posix)
list(APPEND BREVALO_MINGW_RUNTIME_DIRS /usr/${BREVALO_MINGW_TRIPLE}/lib)

# wine runs each test program with a prefix of its own in the build directory, quietly and
# without the Mono and Gecko installers, finding the runtime and Qt DLLs through WINEPATH and
# Qt's plugins through QT_PLUGIN_PATH. wine keeps the QT_ variables of the build machine from
# Windows programs; their WINE-prefixed forms (WINEQT_...) reach them without the prefix.
# scripts/test-windows creates the prefix once with `wineboot -i` before ctest starts, so parallel tests do not race to create it.
find_program(BREVALO_WINE NAMES wine wine64 PATHS /usr/bin /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(BREVALO_WINE)
    if(NOT DEFINED BREVALO_WINEPREFIX)
        set(BREVALO_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "wine prefix of the tests")
    endif()
    set(brevalo_winepath "")
    foreach(dir IN LISTS BREVALO_MINGW_RUNTIME_DIRS)
        string(APPEND brevalo_winepath "Z:${dir};")
    endforeach()
    set(brevalo_qt_env "")
    if(BREVALO_QT_WINDOWS AND EXISTS "${BREVALO_QT_WINDOWS}/.complete")
        string(APPEND brevalo_winepath "Z:${BREVALO_QT_WINDOWS}/bin;")
        set(brevalo_qt_env "export WINEQT_PLUGIN_PATH='Z:${BREVALO_QT_WINDOWS}/plugins'")
    endif()
    # Qt's offscreen platform on Windows reads the fonts of one folder, and only files named
    # .ttf or .otf (a .ttf name serves a font collection too): a folder of links to the
    # Japanese desktop fonts of Debian that the caption tests try (scripts/setup --test).
    set(brevalo_font_env "")
    set(brevalo_test_fonts "${CMAKE_BINARY_DIR}/test-fonts")
    file(GLOB brevalo_font_files
         /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
         /usr/share/fonts/opentype/ipafont-gothic/*.ttf
         /usr/share/fonts/truetype/vlgothic/*.ttf
         /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
         /usr/share/fonts/truetype/takao-gothic/*.ttf)
    if(brevalo_font_files)
        file(MAKE_DIRECTORY "${brevalo_test_fonts}")
        foreach(font IN LISTS brevalo_font_files)
            get_filename_component(stem "${font}" NAME_WE)
            file(CREATE_LINK "${font}" "${brevalo_test_fonts}/${stem}.ttf" SYMBOLIC)
        endforeach()
        set(brevalo_font_env "export WINEQT_QPA_FONTDIR='Z:${brevalo_test_fonts}'")
    endif()
    # WINEPATH separates with ';', which a CMake list cannot hold: a small script runs wine.
    file(WRITE "${CMAKE_BINARY_DIR}/wine-run"
         "#!/bin/sh\n"
         "export WINEPREFIX='${BREVALO_WINEPREFIX}' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='\n"
         "export WINEPATH='${brevalo_winepath}'\n"
         "# Wine writes file names in the Unix locale's encoding: in the POSIX locale of a fresh\n"
         "# system no Japanese name would reach the disk.\n"
         "case \"\${LC_ALL:-\${LC_CTYPE:-\${LANG:-}}}\" in *[Uu][Tt][Ff]-8*|*[Uu][Tt][Ff]8*) ;; *) export LC_ALL=C.UTF-8 ;; esac\n"
         "${brevalo_qt_env}\n"
         "${brevalo_font_env}\n"
         "exec '${BREVALO_WINE}' \"$@\"\n")
    file(CHMOD "${CMAKE_BINARY_DIR}/wine-run" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run")
endif()

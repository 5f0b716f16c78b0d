# Precompiled headers: Qt's widget headers and GoogleTest cost most of each compile of the
# widgets and the tests. One header is built per kind of target, by a small object library of
# its own, and the targets of that kind reuse it (REUSE_FROM). GCC takes a precompiled header
# only when the flags match; CMake adds -Winvalid-pch, so a mismatch is an error with
# BREVALO_WARNINGS_AS_ERRORS instead of a silent slow build.
#
# The headers are included ahead of every source, so a file that forgets an #include of one of
# them still builds with them: the default preset (scripts/test, and so CI) builds without
# (CMAKE_DISABLE_PRECOMPILE_HEADERS), each file on its own includes and with every warning.
#
# GCC 12 drops the `#pragma GCC diagnostic` lines of a precompiled header (GCC bug 64117, fixed
# in 13), among them libstdc++'s own in char_traits.h that silence three warnings of its inlined
# copies: with the header they fire in libstdc++'s code. They are off where a precompiled
# header is used; the build without it keeps them, and the Win32-only sources, which that build
# does not compile, are built without the header.
# What the widgets of ui/ and app/ include most.
set(BREVALO_PCH_QT_HEADERS
    <QApplication>
    <QComboBox>
    <QEvent>
    <QFont>
    <QFontInfo>
    <QKeyEvent>
    <QLabel>
    <QLineEdit>
    <QMenuBar>
    <QPlainTextEdit>
    <QPushButton>
    <QScreen>
    <QString>
    <QStyle>
    <QTabBar>
    <QTimer>
    <QWidget>)
set(BREVALO_PCH_STD_HEADERS
    <algorithm>
    <filesystem>
    <functional>
    <optional>
    <string>
    <string_view>
    <utility>
    <vector>)

# brevalo_pch_holder(<name> HEADERS <headers...> LIBS <targets...>)
# The object library that builds one precompiled header, with the usage requirements (and so
# the flags) of the targets that reuse it.
function(brevalo_pch_holder name)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own translation unit.\n")
    add_library(${name} OBJECT "${source}")
    target_link_libraries(${name} PRIVATE brevalo_warnings ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

set(BREVALO_PCH_LOST_PRAGMA_WARNINGS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(BREVALO_PCH_LOST_PRAGMA_WARNINGS array-bounds stringop-overflow stringop-overread)
endif()

# brevalo_reuse_pch(<target> <holder>): <target> takes <holder>'s precompiled header.
function(brevalo_reuse_pch target holder)
    if(NOT TARGET ${holder} OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
    if(BREVALO_PCH_LOST_PRAGMA_WARNINGS)
        list(TRANSFORM BREVALO_PCH_LOST_PRAGMA_WARNINGS PREPEND "-Wno-" OUTPUT_VARIABLE off)
        list(TRANSFORM BREVALO_PCH_LOST_PRAGMA_WARNINGS PREPEND "-W" OUTPUT_VARIABLE on)
        target_compile_options(${target} PRIVATE ${off})
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "Win32[^/]*\\.cpp$")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
                set_source_files_properties("${source}" DIRECTORY "${source_dir}" PROPERTIES
                    SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS "${on}")
            endif()
        endforeach()
    endif()
endfunction()

# GoogleTest: the installed package where there is one for the target (Debian's
# libgtest-dev); otherwise built here from Debian's source tree (package googletest) with the
# project's compiler. The Windows cross build always takes the second way: its find root
# holds no GoogleTest, so it gets one built by mingw.
find_package(GTest QUIET)
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
    set(BREVALO_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
    if(NOT EXISTS "${BREVALO_GTEST_SOURCE}/CMakeLists.txt")
        message(FATAL_ERROR "No GoogleTest: install libgtest-dev or googletest (scripts/setup does)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory("${BREVALO_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/_deps/googletest"
                     EXCLUDE_FROM_ALL SYSTEM)
endif()
include(GoogleTest)

# The precompiled headers of the test programs (cmake/BrevaloPrecompiledHeaders.cmake):
# GoogleTest, and for the tests on Qt its widget headers as well. Those test programs have the
# definitions of Qt Widgets (on mingw also MINGW_HAS_SECURE_API, which the C headers read), the
# others not, so each kind has its own. Neither has <QTest> nor Qt Test's definitions: QTest
# reads QT_TESTCASE_BUILDDIR, which Qt Test defines per folder, and GCC takes a precompiled
# header only where such a definition is the same.
brevalo_pch_holder(brevalo_pch_tests
    HEADERS ${BREVALO_PCH_STD_HEADERS} <gtest/gtest.h>
    LIBS GTest::gtest)
if(BREVALO_BUILD_UI)
    brevalo_pch_holder(brevalo_pch_qt_tests
        HEADERS ${BREVALO_PCH_STD_HEADERS} <gtest/gtest.h> ${BREVALO_PCH_QT_HEADERS}
        LIBS GTest::gtest Qt6::Widgets)
    # The main of the GUI tests, built once for all of them.
    add_library(brevalo_gui_main OBJECT "${PROJECT_SOURCE_DIR}/tests/support/gui_main.cpp")
    target_link_libraries(brevalo_gui_main PRIVATE brevalo_warnings GTest::gtest brevalo_ui_common
                                                   Qt6::Widgets)
    brevalo_reuse_pch(brevalo_gui_main brevalo_pch_qt_tests)
endif()

# Qt's scale factor, for the tests that run again at 120 and 144 dpi: wine keeps the QT_
# variables of the build machine from Windows programs and hands on their WINE-prefixed forms.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(BREVALO_TEST_SCALE_VARIABLE WINEQT_SCALE_FACTOR)
else()
    set(BREVALO_TEST_SCALE_VARIABLE QT_SCALE_FACTOR)
endif()

# brevalo_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI] [TIMEOUT <s>]
#                  [COST <n>])
# GUI tests get a QApplication on the offscreen platform from tests/support/gui_main.cpp.
# A test program is named after its folder under tests/, "/" as "_", then "_tests", with what
# it tests between when the folder has more than one: tests/ui/main -> ui_main_form1_tests.
function(brevalo_add_test)
    cmake_parse_arguments(ARG "GUI" "NAME;TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REPLACE "/" "_" prefix "${folder}")
    if(NOT ARG_NAME MATCHES "^${prefix}(_[a-z0-9_]+)?_tests$")
        message(FATAL_ERROR "Test program \"${ARG_NAME}\" in tests/${folder}: name it "
                            "${prefix}_tests or ${prefix}_<what>_tests")
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE brevalo_warnings ${ARG_LIBS})
    target_include_directories(${ARG_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    # No empty value in the list: it would drop out and the next name would become a value.
    # Without TIMEOUT a test has its preset's limit, a GUI test 300 s.
    if(ARG_GUI AND NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(properties "")
    if(ARG_TIMEOUT)
        list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
    endif()
    # A fresh build has no timings yet, and ctest starts the tests in the order they were
    # added: a test of minutes started late is the run's tail, alone on the machine. A COST
    # starts it first.
    if(ARG_COST)
        list(APPEND properties COST ${ARG_COST})
    endif()
    if(ARG_GUI)
        target_link_libraries(${ARG_NAME} PRIVATE brevalo_gui_main GTest::gtest brevalo_ui_common
                                                  Qt6::Widgets Qt6::Test)
        list(APPEND properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
        target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
    endif()
    if(ARG_GUI OR ARG_LIBS MATCHES "(^|;)brevalo_ui_")
        brevalo_reuse_pch(${ARG_NAME} brevalo_pch_qt_tests)
    else()
        brevalo_reuse_pch(${ARG_NAME} brevalo_pch_tests)
    endif()
    # NO_PRETTY_VALUES: a case is named by its own name, not by the printed bytes of its
    # parameter, which change from build to build.
    gtest_discover_tests(${ARG_NAME}
        NO_PRETTY_VALUES
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

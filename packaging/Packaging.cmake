# The portable package: one folder with the program at its top, so that the settings file and
# the five template files are created beside the executable, where Brevalo keeps them. It is
# the only install layout: `cmake --install` puts that folder under the prefix.
# `cpack` in the build directory makes brevalo-<version>-<system>-<cpu>.tar.gz; Qt 6 comes
# from the system, so nothing needs an RPATH.
set(BREVALO_PORTABLE_DIR "brevalo-${PROJECT_VERSION}")
set(BREVALO_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(VERSION "${PROJECT_VERSION}")

if(TARGET brevalo AND NOT WIN32)
    configure_file("${BREVALO_PACKAGING_DIR}/README.txt.in"
                   "${PROJECT_BINARY_DIR}/packaging/README.txt" @ONLY)
    configure_file("${BREVALO_PACKAGING_DIR}/org.brevalo.Brevalo.metainfo.xml.in"
                   "${PROJECT_BINARY_DIR}/packaging/org.brevalo.Brevalo.metainfo.xml" @ONLY)
    install(TARGETS brevalo RUNTIME DESTINATION "${BREVALO_PORTABLE_DIR}" COMPONENT portable)
    install(FILES "${BREVALO_PACKAGING_DIR}/org.brevalo.Brevalo.desktop"
                  "${PROJECT_BINARY_DIR}/packaging/org.brevalo.Brevalo.metainfo.xml"
                  "${PROJECT_BINARY_DIR}/packaging/README.txt"
                  "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/THIRD-PARTY.txt"
            DESTINATION "${BREVALO_PORTABLE_DIR}" COMPONENT portable)
    install(PROGRAMS "${BREVALO_PACKAGING_DIR}/add-to-menu.sh"
            DESTINATION "${BREVALO_PORTABLE_DIR}" COMPONENT portable)
    # The hicolor theme's sizes and the drawing itself, for add-to-menu.sh.
    foreach(size 16 24 32 48 64 128 256)
        install(FILES "${PROJECT_SOURCE_DIR}/app/icons/brevalo-${size}.png"
                DESTINATION "${BREVALO_PORTABLE_DIR}/icons/hicolor/${size}x${size}/apps"
                RENAME org.brevalo.Brevalo.png COMPONENT portable)
    endforeach()
    install(FILES "${PROJECT_SOURCE_DIR}/app/icons/brevalo.svg"
            DESTINATION "${BREVALO_PORTABLE_DIR}/icons/hicolor/scalable/apps"
            RENAME org.brevalo.Brevalo.svg COMPONENT portable)
endif()

string(TOLOWER "${CMAKE_SYSTEM_NAME}" brevalo_system)
set(brevalo_cpu "${CMAKE_SYSTEM_PROCESSOR}")
if(brevalo_cpu MATCHES "^(AMD64|amd64)$")
    set(brevalo_cpu x86_64)
endif()

set(CPACK_PACKAGE_NAME brevalo)
set(CPACK_PACKAGE_VENDOR "Brevalo")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "brevalo-${PROJECT_VERSION}-${brevalo_system}-${brevalo_cpu}")
set(CPACK_GENERATOR TGZ)
# The folder inside the archive is brevalo-<version>/ itself, so no extra top folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL portable)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# Windows: the portable zip brevalo-<version>-windows-x86_64.zip, made from the built program,
# the Qt for Windows that it was built against and the mingw-w64 runtime
# (`cmake --build --preset windows --target windows_zip`, or scripts/package-windows).
if(TARGET brevalo AND WIN32 AND BREVALO_QT_WINDOWS)
    # Its ReadMe.txt, written by Brevalo's own 開く and 保存 from the sheet kept beside the
    # cut-line settings (brevalo.ini) in packaging/windows; the cross-built tool runs under
    # the toolchain's wine.
    set(BREVALO_WINDOWS_README "${PROJECT_BINARY_DIR}/packaging/ReadMe.txt")
    set(sheet_dir "${BREVALO_PACKAGING_DIR}/windows")
    add_custom_command(OUTPUT "${BREVALO_WINDOWS_README}"
        COMMAND brevalo_readme_from_sheet "${sheet_dir}" "${sheet_dir}/ReadMe-sheet.txt"
                "${BREVALO_WINDOWS_README}" "${PROJECT_VERSION}"
                "brevalo-${PROJECT_VERSION}-windows-x86_64.zip" "${BREVALO_RELEASE_DATE}"
                "${BREVALO_HOLDER}"
        DEPENDS brevalo_readme_from_sheet "${sheet_dir}/ReadMe-sheet.txt" "${sheet_dir}/brevalo.ini"
        COMMENT "Writing ReadMe.txt with Brevalo from packaging/windows/ReadMe-sheet.txt"
        VERBATIM)
    # Built with everything when the tests are, for the zip test, which packs it.
    set(readme_in_all "")
    if(BUILD_TESTING)
        set(readme_in_all ALL)
    endif()
    add_custom_target(windows_readme ${readme_in_all} DEPENDS "${BREVALO_WINDOWS_README}")
    add_custom_target(windows_zip
        COMMAND "${BREVALO_PACKAGING_DIR}/windows/make-zip.sh" "$<TARGET_FILE:brevalo>"
                "${BREVALO_QT_WINDOWS}" "${PROJECT_VERSION}" "${PROJECT_BINARY_DIR}"
                "${BREVALO_WINDOWS_README}"
        DEPENDS brevalo windows_readme
        COMMENT "Packing brevalo-${PROJECT_VERSION}-windows-x86_64.zip"
        VERBATIM)
endif()

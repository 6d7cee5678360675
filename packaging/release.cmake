# The desktop release: where `cmake --install` puts the game, and the Debian package that cpack builds from it.
#   bin/tressmoor                                the executable (it finds its assets at ../share/tressmoor)
#   share/tressmoor/                             the assets folder
#   share/applications/com.quelmar.tressmoor.desktop, share/icons/hicolor/*/apps/com.quelmar.tressmoor.*
#   share/metainfo/com.quelmar.tressmoor.metainfo.xml
#   share/doc/tressmoor/                         the licences of the bundled fonts
# The version comes from project(); the executable (--version), the metainfo and the package all read it.
include(GNUInstallDirs)

set(TRESSMOOR_APP_ID com.quelmar.tressmoor)
set(TRESSMOOR_HOMEPAGE "https://ornvale.example/games/tressmoor" CACHE STRING "The game's web page")
set(TRESSMOOR_SCREENSHOT_BASE "${TRESSMOOR_HOMEPAGE}/screenshots" CACHE STRING
    "Web folder where the release publishes docs/screens (the metainfo's screenshots point there)")
set(TRESSMOOR_RELEASE_DATE 2026-12-24)
set(release_dir ${PROJECT_SOURCE_DIR}/packaging/linux)

configure_file(${release_dir}/${TRESSMOOR_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TRESSMOOR_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tressmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tressmoor)
install(FILES ${release_dir}/${TRESSMOOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${release_dir}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TRESSMOOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB font_licences ${PROJECT_SOURCE_DIR}/assets/fonts/*.LICENSE ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSES.md)
install(FILES ${release_dir}/copyright ${font_licences} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package: `cpack -G DEB` in the build folder. Its dependencies come from the libraries the executable
# links (dpkg-shlibdeps), and SDL2 and SDL2_mixer, which the desktop loads at run time, by name; the GL driver is
# only loaded at run time too, so Mesa's is recommended by name.
set(CPACK_PACKAGE_NAME tressmoor)
set(CPACK_PACKAGE_VENDOR Ornvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual haircut game: trace the line with the clipper")
set(CPACK_PACKAGE_DESCRIPTION "A customer sits in the chair with a coloured haircut line on the hair; drag the
clipper along it before the clock runs out. Sixty-four stages; cleared stages are kept.")
set(CPACK_PACKAGE_CONTACT "Tressmoor developers <games@ornvale.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TRESSMOOR_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18), libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_GENERATOR DEB)
include(CPack)

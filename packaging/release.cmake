# The desktop release: where `cmake --install` puts the game, and the Debian package that cpack builds from it.
#   games/tressmoor                    the executable (TRESSMOOR_INSTALL_GAMESDIR; it finds its assets at
#                                      ../share/tressmoor from its own folder)
#   share/tressmoor/                   the assets folder (the fonts' licence files stay out: see share/doc)
#   share/applications/com.quelmar.tressmoor.desktop, share/icons/hicolor/*/apps/com.quelmar.tressmoor.*
#   share/metainfo/com.quelmar.tressmoor.metainfo.xml
#   share/man/man6/tressmoor.6.gz      the manual page
#   share/doc/tressmoor/               copyright (every licence, the fonts' included) and changelog.gz
#   share/lintian/overrides/tressmoor  the lintian tags left on purpose, each with its reason
# The version comes from project(); the executable (--version), the metainfo, the manual page and the package all
# read it. The release date is that of the changelog's newest entry.
include(GNUInstallDirs)

set(TRESSMOOR_APP_ID com.quelmar.tressmoor)
set(TRESSMOOR_HOMEPAGE "https://ornvale.example/games/tressmoor" CACHE STRING "The game's web page (empty: none)")
set(TRESSMOOR_SCREENSHOT_BASE "" CACHE STRING
    "Web folder where the release publishes docs/screens (empty: HOMEPAGE/screenshots, or none without a homepage)")
# Debian keeps games in /usr/games; a one-user install into ~/.local may want bin, which is on the user's PATH.
set(TRESSMOOR_INSTALL_GAMESDIR games CACHE STRING "Folder of the executable under the install prefix")
set(release_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
set(release_out ${CMAKE_BINARY_DIR}/packaging)

# Where an installed executable finds its assets, relative to its own folder (FileUtils).
file(RELATIVE_PATH installed_assets ${CMAKE_INSTALL_PREFIX}/${TRESSMOOR_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tressmoor)
target_compile_definitions(tressmoor_engine PRIVATE TRESSMOOR_INSTALLED_ASSETS_FROM_BIN="${installed_assets}")
# And its window icon, in the icon theme.
file(RELATIVE_PATH installed_icons ${CMAKE_INSTALL_PREFIX}/${TRESSMOOR_INSTALL_GAMESDIR} ${CMAKE_INSTALL_FULL_DATADIR}/icons)
target_compile_definitions(tressmoor PRIVATE TRESSMOOR_APP_ID="${TRESSMOOR_APP_ID}"
                           TRESSMOOR_INSTALLED_ICONS_FROM_BIN="${installed_icons}")

# A build folder runs its executables (the game, the tests, the benchmarks) as an installed tree runs the game:
# they find assets/ beside them, a link to the source tree's, rather than a path compiled in; the game finds its
# window icon in icons/ beside it the same way.
foreach(folder ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/tests ${CMAKE_BINARY_DIR}/bench)
  if(NOT EXISTS ${folder}/assets)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${folder}/assets SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${CMAKE_BINARY_DIR}/icons)
  file(CREATE_LINK ${release_dir}/icons ${CMAKE_BINARY_DIR}/icons SYMBOLIC)
endif()

# The changelog's newest entry names the version, which must be project()'s, and the release date.
include(${release_dir}/changelog.cmake)
if(NOT TRESSMOOR_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(WARNING "packaging/linux/changelog: the newest entry is ${TRESSMOOR_CHANGELOG_VERSION}, not "
                  "${PROJECT_VERSION}; add an entry for this version before releasing it")
endif()

# The metainfo (packaging/linux/metainfo.cmake writes it; the release test runs it for other settings too).
set(TEMPLATE ${release_dir}/${TRESSMOOR_APP_ID}.metainfo.xml.in)
set(OUTPUT ${release_out}/${TRESSMOOR_APP_ID}.metainfo.xml)
set(VERSION ${PROJECT_VERSION})
set(RELEASE_DATE ${TRESSMOOR_RELEASE_DATE})
set(HOMEPAGE ${TRESSMOOR_HOMEPAGE})
set(SCREENSHOT_BASE ${TRESSMOOR_SCREENSHOT_BASE})
include(${release_dir}/metainfo.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TEMPLATE} ${release_dir}/changelog)

# The manual page and the changelog, compressed as Debian wants them: gzip -9 without a name or time stamp, so the
# same text always gives the same bytes.
configure_file(${release_dir}/tressmoor.6.in ${release_out}/tressmoor.6 @ONLY)
set(gzip_to "gzip -9n -c \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"")
add_custom_command(OUTPUT ${release_out}/tressmoor.6.gz
  COMMAND sh -c ${gzip_to} gzip ${release_out}/tressmoor.6 ${release_out}/tressmoor.6.gz
  DEPENDS ${release_out}/tressmoor.6 VERBATIM)
add_custom_command(OUTPUT ${release_out}/changelog.gz
  COMMAND sh -c ${gzip_to} gzip ${release_dir}/changelog ${release_out}/changelog.gz
  DEPENDS ${release_dir}/changelog VERBATIM)
add_custom_target(tressmoor_release_files ALL DEPENDS ${release_out}/tressmoor.6.gz ${release_out}/changelog.gz)

install(TARGETS tressmoor RUNTIME DESTINATION ${TRESSMOOR_INSTALL_GAMESDIR})
# A stripped install (cpack's, or `cmake --install --strip`) also drops the compiler's .comment and .note notes,
# as Debian's own strip does: they name the toolchain and nothing reads them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TRESSMOOR_INSTALL_GAMESDIR}/tressmoor\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tressmoor
        PATTERN "*.LICENSE" EXCLUDE PATTERN "LICENSES.md" EXCLUDE)
install(FILES ${release_dir}/${TRESSMOOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${release_dir}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${OUTPUT} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${release_out}/tressmoor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${release_dir}/copyright ${release_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${release_dir}/tressmoor.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tressmoor)

# Debian package: `cpack -G DEB` in the build folder. Its dependencies come from the libraries the executable
# links (dpkg-shlibdeps), and SDL2 and SDL2_mixer, which the desktop loads at run time, by name; the GL driver is
# only loaded at run time too, so Mesa's is recommended by name. The version has no Debian revision: the package
# is built by the game's own developers from their tree (a native package).
set(CPACK_PACKAGE_NAME tressmoor)
set(CPACK_PACKAGE_VENDOR Ornvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual haircut game: trace the line with the clipper")
set(CPACK_PACKAGE_DESCRIPTION "A customer sits in the chair with a coloured haircut line on the hair; drag
the clipper along it before the clock runs out. Sixty-four stages; cleared
stages are kept.")
set(CPACK_PACKAGE_CONTACT "Tressmoor developers <games@ornvale.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
if(TRESSMOOR_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TRESSMOOR_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18), libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
# Every file in the package carries the time of the changelog's newest entry, unless SOURCE_DATE_EPOCH says
# otherwise: the same tree gives the same package, byte for byte, whenever and wherever it is built.
file(WRITE ${release_out}/CPackProjectConfig.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${TRESSMOOR_RELEASE_EPOCH})\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${release_out}/CPackProjectConfig.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)

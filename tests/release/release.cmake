# The desktop release: the installed tree validates and plays, and so does the Debian package unpacked into a
# scratch root. The release build (gcc, hardened) also has its package checked by lintian and hardening-check,
# and built a second time from a copy of the tree at another path, which must give the same bytes; the
# sanitizer build's package is no release, so those two are left to the normal suite.
if(NOT EMSCRIPTEN)
  set(check_release ${CMAKE_CURRENT_LIST_DIR}/check_release.sh)
  add_test(NAME release.install COMMAND bash ${check_release} install ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  add_test(NAME release.debian-package COMMAND bash ${check_release} deb ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(release.install release.debian-package PROPERTIES LABELS release TIMEOUT 300)
  if(TRESSMOOR_HARDENING AND NOT TRESSMOOR_SANITIZE)
    add_test(NAME release.lintian COMMAND bash ${check_release} lintian ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    add_test(NAME release.reproducible
      COMMAND bash ${check_release} reproducible ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
    set_tests_properties(release.lintian PROPERTIES LABELS release TIMEOUT 300)
    set_tests_properties(release.reproducible PROPERTIES LABELS release TIMEOUT 900)
  endif()
endif()

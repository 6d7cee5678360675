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

# The notices of the libraries libtressmoor.so carries inside (packaging/THIRD-PARTY-NOTICES.md), against the
# link map its link writes, and the same check refusing a map and notices with one fault each. The sanitizer
# build's library is no release. (TRESSMOOR_PYTHON comes from content/content.cmake, included before this list.)
if(TARGET tressmoor_native AND NOT TRESSMOOR_SANITIZE)
  set(check_notices ${CMAKE_CURRENT_LIST_DIR}/check_notices.py)
  set(notices ${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.md)
  add_test(NAME release.third-party-notices
    COMMAND ${TRESSMOOR_PYTHON} ${check_notices} check ${CMAKE_BINARY_DIR} ${notices})
  add_test(NAME release.third-party-notices-refuses
    COMMAND ${TRESSMOOR_PYTHON} ${check_notices} refuses ${CMAKE_BINARY_DIR} ${notices})
  # The writer's readers of versions and copyright files, on made-up inputs.
  add_test(NAME release.notices-writer-cases
    COMMAND ${TRESSMOOR_PYTHON} -m unittest discover -s ${CMAKE_CURRENT_LIST_DIR} -p "test_*.py")
  set_tests_properties(release.third-party-notices release.third-party-notices-refuses release.notices-writer-cases
    PROPERTIES LABELS release TIMEOUT 120)
endif()

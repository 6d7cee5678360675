# The desktop release: the installed tree validates and plays, and so does the Debian package unpacked into a
# scratch root.
if(NOT EMSCRIPTEN)
  add_test(NAME release.install
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_release.sh install ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  add_test(NAME release.debian-package
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_release.sh deb ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(release.install release.debian-package PROPERTIES LABELS release TIMEOUT 300)
endif()

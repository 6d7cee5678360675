# The web build's page and browser tests (ctest label web), included with every tests/*/*.cmake list in the
# Emscripten tree (cmake/WebTests.cmake; the native tree's list includes it too and stops at once): in build-web/
# the build lays out release/ (what a host serves) and test/ (the test variant of the page, running scenario
# scripts), and every tests/web/*.test.mjs runs under node's test runner against them in headless Chromium.
if(NOT EMSCRIPTEN)
  return()
endif()

find_program(TRESSMOOR_NODE node REQUIRED)
set(web_page_dir ${PROJECT_SOURCE_DIR}/web)
set(web_release ${CMAKE_BINARY_DIR}/release)
set(web_test ${CMAKE_BINARY_DIR}/test)
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_page_dir}/*)
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS ${TRESSMOOR_ASSETS_DIR}/*)
file(GLOB web_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/scenarios/*.txt)
# The benchmarks' scripts (bench/web/scenarios/) and the browser tests' own (tests/web/scenarios/) are served beside
# the scenario tests' on the test page.
file(GLOB web_extra_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/web/scenarios/*.txt
  ${CMAKE_CURRENT_LIST_DIR}/scenarios/*.txt)

# The game's release program, and the test variant that runs the headless driver in the page.
set(web_release_program tressmoor_web)
set(web_test_program tressmoor_web_test)

if(TARGET ${web_release_program})
  add_custom_command(OUTPUT ${web_release}/index.html
    COMMAND ${TRESSMOOR_NODE} ${web_page_dir}/assemble.mjs --js $<TARGET_FILE:${web_release_program}>
      --wasm $<TARGET_FILE_DIR:${web_release_program}>/$<TARGET_FILE_BASE_NAME:${web_release_program}>.wasm
      --out ${web_release}
      --assets ${TRESSMOOR_ASSETS_DIR} --defer-rest yes
    DEPENDS ${web_release_program} ${web_page_files} ${web_asset_files}
    COMMENT "Laying out the web release in ${web_release}" VERBATIM)
  add_custom_target(web_release ALL DEPENDS ${web_release}/index.html)
endif()
if(TARGET ${web_test_program})
  add_custom_command(OUTPUT ${web_test}/index.html
    COMMAND ${TRESSMOOR_NODE} ${web_page_dir}/assemble.mjs --js $<TARGET_FILE:${web_test_program}>
      --wasm $<TARGET_FILE_DIR:${web_test_program}>/$<TARGET_FILE_BASE_NAME:${web_test_program}>.wasm
      --out ${web_test}
      --assets ${TRESSMOOR_ASSETS_DIR} --test yes --compress no
      --scenarios ${PROJECT_SOURCE_DIR}/tests/scenarios:${PROJECT_SOURCE_DIR}/bench/web/scenarios:${CMAKE_CURRENT_LIST_DIR}/scenarios
    DEPENDS ${web_test_program} ${web_page_files} ${web_asset_files} ${web_scenarios} ${web_extra_scenarios}
    COMMENT "Laying out the web test page in ${web_test}" VERBATIM)
  add_custom_target(web_test_page ALL DEPENDS ${web_test}/index.html)
endif()

include(${PROJECT_SOURCE_DIR}/bench/web/web.cmake)

# The native executable the browser's dumps and pictures are compared with (scripts/test.sh builds it first).
set(TRESSMOOR_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH "The native build whose tressmoor the web tests compare with")

set(web_test_environment TRESSMOOR_WEB_RELEASE=${web_release} TRESSMOOR_WEB_TEST=${web_test}
  TRESSMOOR_NATIVE=${TRESSMOOR_NATIVE_BUILD}/tressmoor TRESSMOOR_WEB_WORK=${CMAKE_BINARY_DIR}/web-test-work)
file(GLOB web_browser_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
foreach(file ${web_browser_tests})
  get_filename_component(name ${file} NAME)
  string(REGEX REPLACE "\\.test\\.mjs$" "" name ${name})
  if(name STREQUAL "scenarios")
    continue()
  endif()
  add_test(NAME web.page.${name} COMMAND ${TRESSMOOR_NODE} --test --test-reporter=spec ${file})
  set_tests_properties(web.page.${name} PROPERTIES LABELS web TIMEOUT 600 ENVIRONMENT "${web_test_environment}")
endforeach()

# Each scenario script compared with the native run is a test of its own, so ctest runs them side by side; the
# relaunch scripts run inside their first launch's test, and scenarios.test.mjs names those it leaves out.
foreach(script ${web_scenarios})
  get_filename_component(script ${script} NAME)
  if(script MATCHES "-relaunch\\.txt$|^around-full|^screens-pixels")
    continue()
  endif()
  string(REGEX REPLACE "\\.txt$" "" name ${script})
  add_test(NAME web.scenario.${name} COMMAND ${TRESSMOOR_NODE} --test --test-reporter=spec
    ${CMAKE_CURRENT_LIST_DIR}/scenarios.test.mjs)
  set_tests_properties(web.scenario.${name} PROPERTIES LABELS web TIMEOUT 600
    ENVIRONMENT "${web_test_environment};TRESSMOOR_SCENARIOS=${script}")
endforeach()

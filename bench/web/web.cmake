# The web benchmarks' programs (included from tests/web/web.cmake in the Emscripten tree; built on demand, never by
# ctest): the game's frame benchmark (bench/GameBench.cpp, the native bench_game's own source) built for the web and
# run under node, reading the assets from the source tree through node's file system: like the unit tests, it
# finds them beside its .js (bench-web/assets, a link to the source tree's; WebTestEnvironment.js makes its .js's
# folder the program's own).
add_executable(bench_game_web EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/GameBench.cpp)
target_link_libraries(bench_game_web PRIVATE tressmoor_game tressmoor_engine)
target_compile_options(bench_game_web PRIVATE ${TRESSMOOR_WARNINGS})
target_link_options(bench_game_web PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/cmake/WebTestEnvironment.js")
set_property(TARGET bench_game_web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/WebTestEnvironment.js)
set_target_properties(bench_game_web PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-web)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/bench-web/assets)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bench-web)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/bench-web/assets SYMBOLIC)
endif()

# The bare page start-up is timed against (bench/web/start.mjs): one Emscripten program that makes the game's kind
# of WebGL context and clears it once, with a page of its own, in build-web/bench-web/bare/.
add_executable(startup_bare_page EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/StartupBarePage.cpp)
target_compile_options(startup_bare_page PRIVATE ${TRESSMOOR_WARNINGS})
target_link_options(startup_bare_page PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1)
set_target_properties(startup_bare_page PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-web/bare)
add_custom_command(TARGET startup_bare_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/bare.html ${CMAKE_BINARY_DIR}/bench-web/bare/index.html
  VERBATIM)

# libFuzzer targets, one per reader of outside bytes (targets.txt), built with -DTRESSMOOR_FUZZ=ON in a clang
# tree. The tree's own flags bring the sanitizers (scripts/fuzz.sh configures build-fuzz/ with AddressSanitizer and
# UndefinedBehaviorSanitizer; a sanitizer tree can turn the option on as it is). With TRESSMOOR_FUZZ_COVERAGE on
# (the default) the targets link copies of the engine and game libraries built with libFuzzer's coverage
# instrumentation, so fuzzing is guided; off, they link the tree's libraries as they are, which is all a replay of
# the corpus needs. Either way ctest gets one test per target (label fuzz) that runs every seed and reproducer once.
option(TRESSMOOR_FUZZ "Build the libFuzzer targets of tests/fuzz (needs clang)" OFF)
option(TRESSMOOR_FUZZ_COVERAGE "Fuzz targets link coverage-instrumented copies of the libraries" ON)

if(TRESSMOOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TRESSMOOR_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
  endif()
  set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})

  # A copy of a library target with its sources, usage requirements and links, compiled for coverage.
  function(tressmoor_fuzz_library copy original)
    get_target_property(sources ${original} SOURCES)
    get_target_property(includes ${original} INCLUDE_DIRECTORIES)
    get_target_property(definitions ${original} COMPILE_DEFINITIONS)
    get_target_property(interface_definitions ${original} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(options ${original} COMPILE_OPTIONS)
    get_target_property(links ${original} LINK_LIBRARIES)
    list(TRANSFORM links REPLACE "^tressmoor_engine$" tressmoor_engine_fuzz)
    add_library(${copy} STATIC EXCLUDE_FROM_ALL ${sources})
    target_include_directories(${copy} PUBLIC ${includes})
    if(definitions)
      target_compile_definitions(${copy} PRIVATE ${definitions})
    endif()
    if(interface_definitions)
      target_compile_definitions(${copy} PUBLIC ${interface_definitions})
    endif()
    if(options)
      target_compile_options(${copy} PRIVATE ${options})
    endif()
    target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_libraries(${copy} PUBLIC ${links})
  endfunction()

  if(TRESSMOOR_FUZZ_COVERAGE)
    tressmoor_fuzz_library(tressmoor_engine_fuzz tressmoor_engine)
    tressmoor_fuzz_library(tressmoor_game_fuzz tressmoor_game)
    set(fuzz_libraries tressmoor_game_fuzz tressmoor_engine_fuzz)
  else()
    set(fuzz_libraries tressmoor_game tressmoor_engine)
  endif()

  file(STRINGS ${fuzz_dir}/targets.txt fuzz_lines REGEX "^[a-z]")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fuzz_dir}/targets.txt)
  # Builds only the fuzz targets (and what they link), not the rest of the tree.
  add_custom_target(fuzz_targets)
  foreach(line ${fuzz_lines})
    string(REGEX MATCH "^[a-z0-9_]+" name "${line}")
    add_executable(fuzz_${name} ${fuzz_dir}/${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${fuzz_libraries})
    target_include_directories(fuzz_${name} PRIVATE ${fuzz_dir})
    target_compile_options(fuzz_${name} PRIVATE ${TRESSMOOR_WARNINGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(fuzz_${name} PRIVATE TRESSMOOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzz_targets fuzz_${name})
    add_test(NAME fuzz.${name}.replay
      COMMAND bash ${fuzz_dir}/replay.sh $<TARGET_FILE:fuzz_${name}> ${name} ${PROJECT_SOURCE_DIR})
    set_tests_properties(fuzz.${name}.replay PROPERTIES LABELS fuzz TIMEOUT 300)
    if(TRESSMOOR_ASAN_RUNTIME)
      set_tests_properties(fuzz.${name}.replay PROPERTIES ENVIRONMENT TRESSMOOR_FUZZ_PRELOAD=${TRESSMOOR_ASAN_RUNTIME})
    endif()
  endforeach()
endif()

# The player's data: configuration, the best score and ranking, the review rules, run statistics, coins and the
# cleared stage, and every JSON reader fed a hostile nesting depth.
tressmoor_add_test(data_player_test data
  data/ConfigurationTest.cpp
  data/DeepJsonTest.cpp
  data/RankingTest.cpp
  data/ReviewRulesTest.cpp
  data/RunStatisticsTest.cpp
  data/StoredEdgesTest.cpp
  data/UserStoreTest.cpp
)

# The game killed at random moments on one data folder (100 kills), and on a full and a read-only folder.
if(NOT EMSCRIPTEN)
  foreach(mode kills full-disk read-only)
    if(mode STREQUAL "kills")
      set(kills 100)
    else()
      set(kills 20)
    endif()
    add_test(NAME data_durability_${mode}
      COMMAND durability --game $<TARGET_FILE:tressmoor> --mode ${mode} --kills ${kills}
              --reference ${PROJECT_SOURCE_DIR}/assets/config/game_config.json
              --work ${CMAKE_CURRENT_BINARY_DIR}/durability-${mode})
    set_tests_properties(data_durability_${mode} PROPERTIES LABELS data TIMEOUT 120 COST 100)
  endforeach()
endif()

# The real executable on data and cache folders holding what a player's machine can hold: things that are not
# files where its files should be, no home folder, a very deep folder, two games on one folder.
if(TARGET tressmoor)
  tressmoor_add_test(data_hostile_folders_test data data/HostileFoldersTest.cpp)
  target_compile_definitions(data_hostile_folders_test PRIVATE TRESSMOOR_EXECUTABLE="$<TARGET_FILE:tressmoor>")
  add_dependencies(data_hostile_folders_test tressmoor)
  # The same program on a virtual display, for its test of a game in a window.
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME data.second-launch-shows-the-window
      COMMAND ${XVFB_RUN} -a $<TARGET_FILE:data_hostile_folders_test>
              --gtest_filter=HostileFolders.ASecondLaunchBringsTheFirstWindowToTheFront)
    set_tests_properties(data.second-launch-shows-the-window PROPERTIES LABELS data TIMEOUT 120
      ENVIRONMENT "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache")
  endif()
endif()

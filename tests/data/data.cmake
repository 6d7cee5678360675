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

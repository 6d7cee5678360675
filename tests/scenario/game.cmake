# Play-loop scenarios through the real executable: tressmoor --headless --script FILE --data-dir <fresh> --seed 1.
if(TARGET tressmoor)
  set(game_scenarios ${PROJECT_SOURCE_DIR}/tests/scenarios)
  set(game_scenario_data ${CMAKE_BINARY_DIR}/scenario-data/game)

  foreach(name clear-tutorial miss-retry timeout background last-stage back-key clipper-gauge-clock)
    add_test(NAME scenario.game-${name}
      COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\""
        $<TARGET_FILE:tressmoor> ${game_scenario_data}/${name} ${game_scenarios}/game-${name}.txt)
    set_tests_properties(scenario.game-${name} PROPERTIES LABELS scenario TIMEOUT 120)
  endforeach()

  # The skip must also reach the analytics host as "stage_skip".
  add_test(NAME scenario.game-skip
    COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\" && grep -q '\"event\":\"stage_skip\"' \"$1/analytics.jsonl\""
      $<TARGET_FILE:tressmoor> ${game_scenario_data}/skip ${game_scenarios}/game-skip.txt)
  set_tests_properties(scenario.game-skip PROPERTIES LABELS scenario TIMEOUT 120)

  # The gift balloon's flight, launched on the title by --show gift_box.
  add_test(NAME scenario.game-gift-balloon
    COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --show gift_box --script \"$2\""
      $<TARGET_FILE:tressmoor> ${game_scenario_data}/gift-balloon ${game_scenarios}/game-gift-balloon.txt)
  set_tests_properties(scenario.game-gift-balloon PROPERTIES LABELS scenario TIMEOUT 120)

  # Every stage of the shipped content, played as a player would, on both device shapes.
  foreach(device phone tablet)
    add_test(NAME scenario.game-autoplay-${device}
      COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --device $2 --seed 1 --data-dir \"$1\" --autoplay 60"
        $<TARGET_FILE:tressmoor> ${game_scenario_data}/autoplay-${device} ${device})
    set_tests_properties(scenario.game-autoplay-${device} PROPERTIES LABELS scenario TIMEOUT 300)
  endforeach()
endif()

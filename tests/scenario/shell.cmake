# The shell's start-up through the real executable: a first launch, then a second one on the same data folder.
if(TARGET tressmoor)
  set(shell_scenarios ${PROJECT_SOURCE_DIR}/tests/scenarios)
  set(shell_scenario_data ${CMAKE_BINARY_DIR}/scenario-data/shell)

  add_test(NAME scenario.shell-startup
    COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$3\""
      $<TARGET_FILE:tressmoor> ${shell_scenario_data} ${shell_scenarios}/shell-startup.txt ${shell_scenarios}/shell-relaunch.txt)
  set_tests_properties(scenario.shell-startup PROPERTIES LABELS scenario TIMEOUT 120)

  # What the title lets a player hear and see: the scene switches' guard, the clipper, the effects and the music.
  add_test(NAME scenario.shell-title-sound
    COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\""
      $<TARGET_FILE:tressmoor> ${shell_scenario_data}-title-sound ${shell_scenarios}/shell-title-sound.txt)
  set_tests_properties(scenario.shell-title-sound PROPERTIES LABELS scenario TIMEOUT 120)

  # A value the game cannot use is a bad command line (status 2) before anything starts (--show: around.cmake).
  add_test(NAME scenario.shell-bad-option-values
    COMMAND sh -c "for args in '--autoplay 0' '--autoplay=0'; do \"$0\" --headless $args < /dev/null 2>&1; echo \"exit status $?\"; done"
      $<TARGET_FILE:tressmoor>)
  set_tests_properties(scenario.shell-bad-option-values PROPERTIES LABELS scenario TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^tressmoor: bad value '0' for --autoplay [^\n]*\nexit status 2\ntressmoor: bad value '0' for --autoplay [^\n]*\nexit status 2\n$")
endif()

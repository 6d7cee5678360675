# Engine scenarios run through the real executable: tressmoor --headless --script FILE.
if(TARGET tressmoor)
  set(engine_scenarios ${PROJECT_SOURCE_DIR}/tests/scenarios)
  set(engine_scenario_data ${CMAKE_BINARY_DIR}/scenario-data)

  add_test(NAME scenario.engine-basic
    COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\""
      $<TARGET_FILE:tressmoor> ${engine_scenario_data}/engine-basic ${engine_scenarios}/engine-basic.txt)
  set_tests_properties(scenario.engine-basic PROPERTIES LABELS scenario TIMEOUT 120)

  # The broken expectation must stop the run with status 1 and name the line, the expected and the actual value.
  add_test(NAME scenario.engine-broken-expect
    COMMAND sh -c "rm -rf \"$1\"; \"$0\" --headless --data-dir \"$1\" --script \"$2\" 2>&1; echo \"exit status $?\""
      $<TARGET_FILE:tressmoor> ${engine_scenario_data}/engine-broken-expect ${engine_scenarios}/engine-broken-expect.txt)
  set_tests_properties(scenario.engine-broken-expect PROPERTIES LABELS scenario TIMEOUT 120
    PASS_REGULAR_EXPRESSION "engine-broken-expect\\.txt:6: expect frame == 5 failed: expected == 5, actual 30.*exit status 1")

  # A bad command line stops with status 2 and says what was wrong.
  add_test(NAME scenario.engine-bad-option
    COMMAND sh -c "\"$0\" --headless --device watch 2>&1; echo \"exit status $?\"" $<TARGET_FILE:tressmoor>)
  set_tests_properties(scenario.engine-bad-option PROPERTIES LABELS scenario TIMEOUT 60
    PASS_REGULAR_EXPRESSION "bad value 'watch' for --device.*exit status 2")

  # An endless script, as a file and on standard input, is refused at its size bound with status 2.
  add_test(NAME scenario.engine-endless-script
    COMMAND sh -c "rm -rf \"$1\"; \"$0\" --headless --data-dir \"$1\" --script /dev/zero 2>&1; echo \"file exit status $?\"; \"$0\" --headless --data-dir \"$1\" < /dev/zero 2>&1; echo \"stdin exit status $?\""
      $<TARGET_FILE:tressmoor> ${engine_scenario_data}/engine-endless-script)
  set_tests_properties(scenario.engine-endless-script PROPERTIES LABELS scenario TIMEOUT 20
    PASS_REGULAR_EXPRESSION "/dev/zero: the script is longer than 1048576 bytes\nfile exit status 2\n.*<stdin>: the script is longer than 1048576 bytes\nstdin exit status 2")
endif()

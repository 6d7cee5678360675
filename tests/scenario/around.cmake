# The screens around play through the real executable: a whole run on a content of three stages, and the
# settings' mute across two launches.
if(TARGET tressmoor)
  set(around_scenarios ${PROJECT_SOURCE_DIR}/tests/scenarios)
  set(around_data ${CMAKE_BINARY_DIR}/scenario-data/around)

  # A small asset tree: the shipped files, with only the first three stages in content/data.
  add_test(NAME scenario.around-full
    COMMAND sh -c "set -e
      A=\"$0\"; D=\"$1\"; S=\"$2\"; T=\"$3\"
      rm -rf \"$D\" && mkdir -p \"$D/assets/content/data\"
      for x in config fonts images sounds; do ln -s \"$A/$x\" \"$D/assets/$x\"; done
      for f in \"$A\"/content/*.png; do ln -s \"$f\" \"$D/assets/content/\"; done
      cp \"$A/content/data/customer.json\" \"$A\"/content/data/stage_00[123].json \"$D/assets/content/data/\"
      \"$T\" --headless --seed 1 --assets \"$D/assets\" --data-dir \"$D/data\" --script \"$S/around-full.txt\"
      sed 's/^{\"t\":[0-9.]*,/{/' \"$D/data/analytics.jsonl\" | diff \"$S/around-full-analytics.txt\" -"
      ${TRESSMOOR_ASSETS_DIR} ${around_data}/full ${around_scenarios} $<TARGET_FILE:tressmoor>)
  set_tests_properties(scenario.around-full PROPERTIES LABELS scenario TIMEOUT 120)

  add_test(NAME scenario.around-settings
    COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$3\""
      $<TARGET_FILE:tressmoor> ${around_data}/settings ${around_scenarios}/around-settings.txt
      ${around_scenarios}/around-settings-relaunch.txt)
  set_tests_properties(scenario.around-settings PROPERTIES LABELS scenario TIMEOUT 120)
endif()

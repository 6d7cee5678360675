# The screens around play through the real executable: a whole run on a content of three stages (its analytics,
# and no engine object left alive after shutdown), and the settings' mute across two launches.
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
      \"$T\" --headless --seed 1 --assets \"$D/assets\" --data-dir \"$D/data\" --script \"$S/around-full.txt\" --live-refs 2> \"$D/stderr\"
      grep -q '^live engine objects after shutdown: 0$' \"$D/stderr\" || { cat \"$D/stderr\"; exit 1; }
      sed 's/^{\"t\":[0-9.]*,/{/' \"$D/data/analytics.jsonl\" | diff \"$S/around-full-analytics.txt\" -"
      ${TRESSMOOR_ASSETS_DIR} ${around_data}/full ${around_scenarios} $<TARGET_FILE:tressmoor>)
  set_tests_properties(scenario.around-full PROPERTIES LABELS scenario TIMEOUT 120)

  # Three stages played by the autoplayer from the title, then shutdown: nothing left alive.
  add_test(NAME scenario.around-live-refs-autoplay
    COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --seed 1 --data-dir \"$1\" --autoplay 3 --live-refs 2>&1 >/dev/null"
      $<TARGET_FILE:tressmoor> ${around_data}/live-refs-autoplay)
  set_tests_properties(scenario.around-live-refs-autoplay PROPERTIES LABELS scenario TIMEOUT 120
    PASS_REGULAR_EXPRESSION "live engine objects after shutdown: 0\n")

  add_test(NAME scenario.around-settings
    COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$2\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --script \"$3\""
      $<TARGET_FILE:tressmoor> ${around_data}/settings ${around_scenarios}/around-settings.txt
      ${around_scenarios}/around-settings-relaunch.txt)
  set_tests_properties(scenario.around-settings PROPERTIES LABELS scenario TIMEOUT 120)
endif()

# --show NAME opens its popup or flow half a second after the title appears, on a fresh data folder.
if(TARGET tressmoor)
  foreach(entry pause:PAUSE stage_clear:STAGE_CLEAR review:REVIEW gift:GIFT loading_bar:LOADING_BAR credit:CREDIT
                update:UPDATE_COMING_SOON setting:SETTING exit:EXIT_APP)
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 type)
    add_test(NAME scenario.around-show-${name}
      COMMAND sh -c "rm -rf \"$1\" && printf 'wait 3.9\\nexpect popups == []\\nwait 0.2\\nexpect popups.0.type == %s\\n' \"$3\" | exec \"$0\" --headless --seed 1 --data-dir \"$1\" --show \"$2\""
        $<TARGET_FILE:tressmoor> ${around_data}/show-${name} ${name} ${type})
    set_tests_properties(scenario.around-show-${name} PROPERTIES LABELS scenario TIMEOUT 60)
  endforeach()

  add_test(NAME scenario.around-show-gift_box
    COMMAND sh -c "rm -rf \"$1\" && printf 'wait 4.1\\nexpect gift.box == true\\nexpect popups == []\\n' | exec \"$0\" --headless --seed 1 --data-dir \"$1\" --show gift_box"
      $<TARGET_FILE:tressmoor> ${around_data}/show-gift_box)
  set_tests_properties(scenario.around-show-gift_box PROPERTIES LABELS scenario TIMEOUT 60)

  # The offer's video over the stopped game: the offer's check timer and the game's frames hold under it.
  add_test(NAME scenario.around-gift-video
    COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --seed 1 --data-dir \"$1\" --show gift --script \"$2\""
      $<TARGET_FILE:tressmoor> ${around_data}/gift-video ${around_scenarios}/around-gift-video.txt)
  set_tests_properties(scenario.around-gift-video PROPERTIES LABELS scenario TIMEOUT 60)

  # An unknown name is a bad command line: one line listing the names, status 2, nothing starts.
  add_test(NAME scenario.around-show-unknown
    COMMAND sh -c "rm -rf \"$1\" && printf 'wait 4.5\\nexpect popups == []\\n' | \"$0\" --headless --seed 1 --data-dir \"$1\" --show bogus 2>&1; echo \"exit status $?\""
      $<TARGET_FILE:tressmoor> ${around_data}/show-unknown)
  set_tests_properties(scenario.around-show-unknown PROPERTIES LABELS scenario TIMEOUT 60
    PASS_REGULAR_EXPRESSION "bad value 'bogus' for --show \\(expected one of: pause, .*exit status 2")
endif()

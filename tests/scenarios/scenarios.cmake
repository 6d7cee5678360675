# The scenario scripts of this folder run through the real executable (the engine's, the shell's, the play loop's and
# the screens around play), and the executable's screens compared pixel for pixel with references.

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

  # A headless run, drawing with GL or not, never loads SDL (a window's library and the fifty it links), and the
  # dynamic loader's report shows the libraries it does load (the GL driver's among them).
  add_test(NAME scenario.engine-headless-loads-no-sdl
    COMMAND sh -c "rm -rf \"$1\"; printf 'frames 2\\n' | LD_DEBUG=files \"$0\" --headless --render --data-dir \"$1\" 2>&1; echo \"render exit status $?\"; printf 'frames 2\\n' | LD_DEBUG=files \"$0\" --headless --data-dir \"$1\" 2>&1; echo \"exit status $?\""
      $<TARGET_FILE:tressmoor> ${engine_scenario_data}/engine-headless-loads-no-sdl)
  set_tests_properties(scenario.engine-headless-loads-no-sdl PROPERTIES LABELS scenario TIMEOUT 60
    PASS_REGULAR_EXPRESSION "file=libEGL_mesa[^\n]*\n.*render exit status 0\n.*\nexit status 0" FAIL_REGULAR_EXPRESSION "libSDL2")

  # An endless script, as a file and on standard input, is refused at its size bound with status 2.
  add_test(NAME scenario.engine-endless-script
    COMMAND sh -c "rm -rf \"$1\"; \"$0\" --headless --data-dir \"$1\" --script /dev/zero 2>&1; echo \"file exit status $?\"; \"$0\" --headless --data-dir \"$1\" < /dev/zero 2>&1; echo \"stdin exit status $?\""
      $<TARGET_FILE:tressmoor> ${engine_scenario_data}/engine-endless-script)
  set_tests_properties(scenario.engine-endless-script PROPERTIES LABELS scenario TIMEOUT 20
    PASS_REGULAR_EXPRESSION "/dev/zero: the script is longer than 1048576 bytes\nfile exit status 2\n.*<stdin>: the script is longer than 1048576 bytes\nstdin exit status 2")
endif()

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

  # A value the game cannot use is a bad command line (status 2) before anything starts (--show: below).
  add_test(NAME scenario.shell-bad-option-values
    COMMAND sh -c "for args in '--autoplay 0' '--autoplay=0'; do \"$0\" --headless $args < /dev/null 2>&1; echo \"exit status $?\"; done"
      $<TARGET_FILE:tressmoor>)
  set_tests_properties(scenario.shell-bad-option-values PROPERTIES LABELS scenario TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^tressmoor: bad value '0' for --autoplay [^\n]*\nexit status 2\ntressmoor: bad value '0' for --autoplay [^\n]*\nexit status 2\n$")
endif()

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

# The title, a half-cut stage and the results drawn by the executable, compared pixel for pixel with references.
if(TARGET tressmoor)
  tressmoor_add_test(render_screens_test render scenarios/ScreensPixelTest.cpp)
  target_compile_definitions(render_screens_test PRIVATE TRESSMOOR_EXECUTABLE="$<TARGET_FILE:tressmoor>")
  add_dependencies(render_screens_test tressmoor)
  # The references are the pixels of the gcc build; another compiler rounds some of the game's float sums
  # differently (the cut and the particles move by a pixel), so the sanitizer build only plays the run.
  if(TRESSMOOR_SANITIZE)
    target_compile_definitions(render_screens_test PRIVATE TRESSMOOR_SCREENS_RUN_ONLY)
  endif()
endif()

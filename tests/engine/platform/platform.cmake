# Launch options, the scenario script, the headless driver, the one-game-per-data-folder lock and the finger ids of
# touches.
tressmoor_add_test(engine_platform_test engine
  engine/platform/FingerIdsTest.cpp
  engine/platform/HeadlessDriverTest.cpp
  engine/platform/InstanceLockTest.cpp
  engine/platform/LaunchOptionsTest.cpp
  engine/platform/ScenarioScriptTest.cpp
)

# The offscreen GL context, the view of `--headless --render` on it and its screenshot command.
tressmoor_add_test(render_offscreen_view_test render
  engine/platform/OffscreenContextTest.cpp
  engine/platform/OffscreenViewTest.cpp
)

# The desktop window: its arithmetic (window points to design points, the window size for a display) and its
# pillarbox for windows wider than the design.
tressmoor_add_test(window_layout_tests render
  engine/platform/DesktopWindowTest.cpp
  engine/platform/WindowLayoutTest.cpp
)

if(NOT EMSCRIPTEN)
  # The desktop window loop over a stopped game loop, in a real window on a virtual display.
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_executable(desktop_stopped_loop_test engine/platform/DesktopStoppedLoopTest.cpp)
    target_link_libraries(desktop_stopped_loop_test PRIVATE tressmoor_engine_sdl tressmoor_engine
      GTest::gtest GTest::gtest_main)
    target_compile_options(desktop_stopped_loop_test PRIVATE ${TRESSMOOR_WARNINGS})
    add_test(NAME desktop.stopped-loop-screen COMMAND ${XVFB_RUN} -a $<TARGET_FILE:desktop_stopped_loop_test>)
    set_tests_properties(desktop.stopped-loop-screen PROPERTIES LABELS render TIMEOUT 30
      ENVIRONMENT "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache")

    # The window redrawn in part, against the same frames drawn whole.
    add_executable(desktop_partial_redraw_test engine/platform/DesktopPartialRedrawTest.cpp)
    target_link_libraries(desktop_partial_redraw_test PRIVATE tressmoor_engine_sdl tressmoor_engine
      GTest::gtest GTest::gtest_main)
    target_compile_options(desktop_partial_redraw_test PRIVATE ${TRESSMOOR_WARNINGS})
    add_test(NAME desktop.partial-redraw COMMAND ${XVFB_RUN} -a $<TARGET_FILE:desktop_partial_redraw_test>)
    set_tests_properties(desktop.partial-redraw PROPERTIES LABELS render TIMEOUT 30
      ENVIRONMENT "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache;LP_NUM_THREADS=2")
  endif()
endif()

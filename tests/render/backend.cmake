# The renderer, images and textures (offscreen GL ES 2 and the null backend).
tressmoor_add_test(render_backend_test render
  render/RendererTest.cpp
  render/ImageTest.cpp
  render/DesktopWindowTest.cpp
)

# The desktop window loop over a stopped game loop, in a real window on a virtual display.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_executable(desktop_stopped_loop_test render/DesktopStoppedLoopTest.cpp)
  target_link_libraries(desktop_stopped_loop_test PRIVATE tressmoor_engine_sdl tressmoor_engine
    GTest::gtest GTest::gtest_main)
  target_compile_options(desktop_stopped_loop_test PRIVATE ${TRESSMOOR_WARNINGS})
  add_test(NAME desktop.stopped-loop-screen COMMAND ${XVFB_RUN} -a $<TARGET_FILE:desktop_stopped_loop_test>)
  set_tests_properties(desktop.stopped-loop-screen PROPERTIES LABELS render TIMEOUT 30)
endif()

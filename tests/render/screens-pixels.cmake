# The title, a half-cut stage and the results drawn by the executable, compared pixel for pixel with references.
if(TARGET tressmoor)
  tressmoor_add_test(render_screens_test render render/ScreensPixelTest.cpp)
  target_compile_definitions(render_screens_test PRIVATE TRESSMOOR_EXECUTABLE="$<TARGET_FILE:tressmoor>")
  add_dependencies(render_screens_test tressmoor)
endif()

# The title, a half-cut stage and the results drawn by the executable, compared pixel for pixel with references.
if(TARGET tressmoor)
  tressmoor_add_test(render_screens_test render render/ScreensPixelTest.cpp)
  target_compile_definitions(render_screens_test PRIVATE TRESSMOOR_EXECUTABLE="$<TARGET_FILE:tressmoor>")
  add_dependencies(render_screens_test tressmoor)
  # The references are the pixels of the gcc build; another compiler rounds some of the game's float sums
  # differently (the cut and the particles move by a pixel), so the sanitizer build only plays the run.
  if(TRESSMOOR_SANITIZE)
    target_compile_definitions(render_screens_test PRIVATE TRESSMOOR_SCREENS_RUN_ONLY)
  endif()
endif()

# The offscreen GL view of `--headless --render` and its screenshot command.
tressmoor_add_test(render_offscreen_view_test render
  render/OffscreenViewTest.cpp
)

# The renderer, images and textures (offscreen GL ES 2 and the null backend).
tressmoor_add_test(render_backend_test render
  render/RendererTest.cpp
  render/ImageTest.cpp
  render/DesktopWindowTest.cpp
)

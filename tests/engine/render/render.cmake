# The renderer, images and textures (offscreen GL ES 2 and the null backend).
tressmoor_add_test(render_backend_test render
  engine/render/RendererTest.cpp
  engine/render/ImageTest.cpp
  engine/render/ImageShapeTest.cpp
  engine/render/ProgramCacheTest.cpp
  engine/render/ShaderProgramTest.cpp
)

# The renderer: interface and batching, CPU images, textures, render targets; null and OpenGL ES 2 backends.
list(APPEND ENGINE_SOURCES
  render/Renderer.cpp
  render/NullRenderer.cpp
  render/Image.cpp
  render/ImageFiles.cpp
  render/ImageShape.cpp
  render/Texture2D.cpp
  render/TextureCache.cpp
  render/RenderTarget.cpp
  render/gl/CurrentContextEgl.cpp
  render/gl/GLRenderer.cpp
  render/gl/ProgramCache.cpp
  render/gl/ShaderProgram.cpp
  render/gl/WindowRenderer.cpp
)

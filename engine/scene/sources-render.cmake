# Scene nodes built on the renderer's targets and stencil: render textures, clipping, and pictures of the graph.
list(APPEND ENGINE_SOURCES
  scene/ClippingNode.cpp
  scene/RenderTexture.cpp
  scene/ScreenCapture.cpp
)

# Scene nodes built on the renderer's targets and stencil: render textures and clipping.
list(APPEND ENGINE_SOURCES
  scene/ClippingNode.cpp
  scene/RenderTexture.cpp
)

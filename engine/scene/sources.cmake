# The drawable nodes: sprites, colour layers, shapes, labels (FreeType), progress displays and particle systems.
list(APPEND ENGINE_SOURCES
  scene/Font.cpp
  scene/Label.cpp
  scene/PropertyList.cpp
  scene/ParticleSystem.cpp
  scene/Sprite.cpp
  scene/LayerColor.cpp
  scene/DrawNode.cpp
  scene/ProgressTimer.cpp
)

# Scene nodes built on the renderer's targets and stencil: render textures, clipping, and pictures of the graph.
list(APPEND ENGINE_SOURCES
  scene/ClippingNode.cpp
  scene/RenderTexture.cpp
  scene/ScreenCapture.cpp
)

list(APPEND ENGINE_SOURCES
  scene/Director.cpp
  scene/DamageTracker.cpp
  scene/GLView.cpp
  scene/Node.cpp
  scene/Scene.cpp
  scene/Transition.cpp)

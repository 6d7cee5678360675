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

list(APPEND ENGINE_SOURCES
  scene/Director.cpp
  scene/GLView.cpp
  scene/Node.cpp
  scene/Scene.cpp
  scene/Transition.cpp)

list(APPEND ENGINE_SOURCES
  event/EventDispatcher.cpp
  event/EventListeners.cpp
  event/Touch.cpp)

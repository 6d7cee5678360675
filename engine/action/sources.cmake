list(APPEND ENGINE_SOURCES
  action/Action.cpp
  action/ActionEase.cpp
  action/ActionInstant.cpp
  action/ActionInterval.cpp
  action/ActionManager.cpp
  action/Animation.cpp)

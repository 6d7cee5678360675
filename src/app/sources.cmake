list(APPEND GAME_SOURCES
  app/AppDelegate.cpp
  app/BaseScene.cpp
  app/Lifetime.cpp
  app/RemoveListeners.cpp
  app/SceneManager.cpp
  app/SceneType.cpp
)

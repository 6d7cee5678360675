list(APPEND GAME_SOURCES
  app/AppDelegate.cpp
  app/AppHooks.cpp
  app/BaseScene.cpp
  app/HookRegistration.cpp
  app/RemoveListeners.cpp
  app/SceneManager.cpp
  app/SceneType.cpp
  app/ShellDump.cpp
)

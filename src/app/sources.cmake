list(APPEND GAME_SOURCES
  app/ActivityLifetime.cpp
  app/AppDelegate.cpp
  app/AppHooks.cpp
  app/BaseScene.cpp
  app/DeveloperTools.cpp
  app/HookRegistration.cpp
  app/Lifetime.cpp
  app/RemoveListeners.cpp
  app/SceneManager.cpp
  app/SceneType.cpp
  app/ShellDump.cpp
)

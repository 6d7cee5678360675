# The screens around play: splash and logo, title, loading bar, and the hooks that install them.
list(APPEND GAME_SOURCES
  app/AroundHooks.cpp
  app/CommonLoadingBar.cpp
  app/LogoView.cpp
  app/MainScene.cpp
  app/ShowOption.cpp
  app/SplashScene.cpp
)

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

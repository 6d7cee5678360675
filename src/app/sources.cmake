# The screens around play: splash and logo, title, loading bar.
list(APPEND GAME_SOURCES
  app/CommonLoadingBar.cpp
  app/LogoView.cpp
  app/MainScene.cpp
  app/SplashScene.cpp
)

list(APPEND GAME_SOURCES
  app/ActivityLifetime.cpp
  app/AppDelegate.cpp
  app/BaseScene.cpp
  app/Lifetime.cpp
  app/RemoveListeners.cpp
  app/SceneManager.cpp
  app/SceneType.cpp
)

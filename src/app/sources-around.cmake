# The screens around play: splash and logo, title, loading bar, and their dump fields.
list(APPEND GAME_SOURCES
  app/AroundHooks.cpp
  app/CommonLoadingBar.cpp
  app/LogoView.cpp
  app/MainScene.cpp
  app/ShowOption.cpp
  app/SplashScene.cpp
)

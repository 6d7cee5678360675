# The screens around play: splash and logo, title, loading bar.
list(APPEND GAME_SOURCES
  app/CommonLoadingBar.cpp
  app/LogoView.cpp
  app/MainScene.cpp
  app/SplashScene.cpp
)

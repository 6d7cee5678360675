# The shell: scene switching and the scene base, the start-up sequence and its shutdown.
tressmoor_add_test(data_shell_tests data
  app/SceneShellTest.cpp
  app/StartupTest.cpp
)

# The screens around play on the shipped assets: the splash and the title, and a whole life of the application
# object in one process.
tressmoor_add_test(game_screens_test game
  app/SplashAndTitleTest.cpp
  app/ApplicationLifeTest.cpp
)

# The wait overlay on the title.
tressmoor_add_test(game_loading_bar_test game
  app/CommonLoadingBarTest.cpp
)


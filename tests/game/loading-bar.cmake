# The wait overlay on the title.
tressmoor_add_test(game_loading_bar_test game
  game/CommonLoadingBarTest.cpp
)

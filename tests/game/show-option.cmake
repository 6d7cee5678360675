# The --show viewer opened on the title.
tressmoor_add_test(game_show_option_test game
  game/ShowOptionTest.cpp
)

# The headless driver's game commands (trace, autoplay) on the play screen.
tressmoor_add_test(game_driver_test game
  game/GameDriverTest.cpp
)

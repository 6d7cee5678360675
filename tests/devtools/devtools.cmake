# The developer tooling: the --show viewer opened on the title, and the headless driver's game commands (trace,
# autoplay) on the play screen, and its commands on one node of the scene (hide, show, nudge).
tressmoor_add_test(game_show_option_test game
  devtools/ShowOptionTest.cpp
)
tressmoor_add_test(game_driver_test game
  devtools/GameDriverTest.cpp
  devtools/NodeCommandsTest.cpp
)

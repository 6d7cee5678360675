# The sound-effect and music switches of the pause and setting popups.
tressmoor_add_test(game_sound_switch_test game
  game/SoundSwitchTest.cpp
)

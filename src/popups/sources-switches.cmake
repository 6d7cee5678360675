# The sound switches shared by the menu popups.
list(APPEND GAME_SOURCES
  popups/SoundSwitches.cpp
)

# The popup registry and the result popup, and the notices and menus: loading bar, review prompt, update notice,
# credits, exit alert, stage clear and pause; every screen in English and in Korean.
tressmoor_add_test(game_popups_test game
  popups/PopupTest.cpp
  popups/MenuPopupsTest.cpp
  popups/LanguageScreensTest.cpp
)
# The sound-effect and music switches of the pause and setting popups.
tressmoor_add_test(game_sound_switch_test game
  popups/SoundSwitchTest.cpp
)

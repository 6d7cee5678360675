# The screens and popups around play: splash, title, loading bar, gifts, settings, exit alert, review, credits,
# update notice, stage clear and pause.
tressmoor_add_test(game_around_test game
  game/AroundTitleTest.cpp
  game/AroundPopupTest.cpp
  game/AroundGiftTest.cpp
  game/AroundLifecycleTest.cpp
)

# The gift offer: manager, listener records, balloon and popup, and their hooks.
list(APPEND GAME_SOURCES
  game/GiftBox.cpp
  game/GiftHooks.cpp
  game/GiftListener.cpp
  game/GiftManager.cpp
  game/GiftPopup.cpp
)

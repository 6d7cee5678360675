# The gift offer: manager, listener records, balloon and popup.
list(APPEND GAME_SOURCES
  game/GiftBox.cpp
  game/GiftListener.cpp
  game/GiftManager.cpp
  game/GiftPopup.cpp
)

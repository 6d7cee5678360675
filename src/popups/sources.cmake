# The popup framework and the result popup.
list(APPEND GAME_SOURCES
  popups/BasePopup.cpp
  popups/PopupListener.cpp
  popups/PopupManager.cpp
  popups/QMBasePopup.cpp
  popups/ResultPopup.cpp
)

# The popups around play: settings, exit alert, review, credits, update notice, stage clear, pause.
list(APPEND GAME_SOURCES
  popups/CreditPopup.cpp
  popups/ExitAlertPopup.cpp
  popups/PausePopup.cpp
  popups/PopupCatchers.cpp
  popups/ReviewPopup.cpp
  popups/SettingPopup.cpp
  popups/StageClearPopup.cpp
  popups/UpdateComingSoonPopup.cpp
)

# The sound switches shared by the menu popups.
list(APPEND GAME_SOURCES
  popups/SoundSwitches.cpp
)

# The popup framework and the result popup.
list(APPEND GAME_SOURCES
  popups/BasePopup.cpp
  popups/PopupListener.cpp
  popups/PopupManager.cpp
  popups/QMBasePopup.cpp
  popups/ResultPopup.cpp
)

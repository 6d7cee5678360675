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

#pragma once
// The kinds of popup and the life-cycle events a popup announces.

enum class PopupType : int {
  NONE = 0,
  LOADING_BAR = 1,
  EXIT_APP = 2,
  REVIEW = 3,
  CREDIT = 4,
  GIFT = 5,
  UPDATE_COMING_SOON = 6,
  SHOP = 7,
  SETTING = 8,
  PAUSE = 9,
  STAGE_CLEAR = 10,
  GAME_RESULT = 11,
};

enum class PopupEventType : int {
  ENTER = 0,
  EXIT = 1,
  ENTER_ACTION = 2,
  EXIT_ACTION = 3,
  ENTER_ACTION_FINISHED = 4,
  EXIT_ACTION_FINISHED = 5,
};

// The enumerator's name ("GAME_RESULT"), or "INVALID" for a value outside the table.
const char* popupTypeName(PopupType type);

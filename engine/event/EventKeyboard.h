#pragma once
// A key press or release. KEY_BACK is the device back key; desktop Escape and Backspace arrive as KEY_BACK.

#include "engine/event/Event.h"

namespace engine {

class EventKeyboard : public Event {
public:
  enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_ENTER,
    KEY_SPACE,
    KEY_F11,
    KEY_MENU,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_P,
    KEY_M,
  };

  EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), _code(code), _pressed(pressed) {}
  KeyCode getKeyCode() const { return _code; }
  bool isPressed() const { return _pressed; }

private:
  KeyCode _code;
  bool _pressed;
};

}  // namespace engine

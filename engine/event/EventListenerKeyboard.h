#pragma once
// Listens for key presses and releases (the device back key arrives as KEY_BACK). Every keyboard listener hears
// each key event in the dispatcher's order until one stops its propagation; it needs at least one of its two
// callbacks to be registered.

#include <functional>

#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
  static constexpr const char* LISTENER_ID = "__keyboard";

  static EventListenerKeyboard* create();
  bool checkAvailable() const override;
  EventListenerKeyboard* clone() const override;

  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
  EventListenerKeyboard();
};

}  // namespace engine

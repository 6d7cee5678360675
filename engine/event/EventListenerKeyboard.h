#pragma once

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

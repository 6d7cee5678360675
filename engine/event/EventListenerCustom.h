/*
 * Pairs one callback with an event name, which is kept as the listener id that the dispatcher
 * matches events against.
 */
#pragma once
// Listens for custom events of one name.

#include <functional>
#include <string>

#include "engine/event/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
  static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
  bool checkAvailable() const override;
  EventListenerCustom* clone() const override;
  const std::string& getEventName() const { return getListenerId(); }

  // Public, so it can be emptied after registration; delivery tests it before the call.
  std::function<void(EventCustom*)> onEvent;

private:
  explicit EventListenerCustom(const std::string& eventName);
};

}  // namespace engine

#pragma once
// Single-touch listener: onTouchBegan returns true to claim the touch; moved, ended and cancelled then go only
// to the listener that claimed it. A swallowing listener that claims a touch stops it reaching later listeners.

#include <functional>
#include <vector>

#include "engine/event/EventListener.h"

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
  static constexpr const char* LISTENER_ID = "__touch_one_by_one";

  static EventListenerTouchOneByOne* create();

  void setSwallowTouches(bool swallow) { _swallow = swallow; }
  bool isSwallowTouches() const { return _swallow; }
  bool checkAvailable() const override;
  EventListenerTouchOneByOne* clone() const override;

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  // Ids of the touches this listener claimed and has not yet seen end.
  const std::vector<int>& getClaimedTouches() const { return _claimed; }

private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne();
  bool _swallow = false;
  std::vector<int> _claimed;
};

}  // namespace engine

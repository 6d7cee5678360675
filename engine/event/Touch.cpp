/*
 * Creates autoreleased touches and, on each update, shifts the current location into the previous
 * one.
 */
#include "engine/event/Touch.h"

#include <new>

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
  auto* touch = new (std::nothrow) Touch();
  if (!touch) return nullptr;
  touch->setTouchInfo(id, location.x, location.y);
  touch->autorelease();
  return touch;
}

void Touch::setTouchInfo(int id, float x, float y) {
  _id = id;
  Vec2 location(x, y);
  if (!_started) {
    _started = true;
    _start = _previous = location;
  } else {
    // After a start at (10, 10), a move to (15, 10) gives a delta of (5, 0).
    _previous = _location;
  }
  _location = location;
}

}  // namespace engine

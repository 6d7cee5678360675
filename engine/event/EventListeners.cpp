/*
 * Creates, checks and copies the three listener kinds. Each create() returns an autoreleased
 * object, or nullptr when the allocation fails, so a listener has to be registered or retained to
 * outlive the pool. clone() goes through create() and copies callbacks but no registration state,
 * so a copy can be added while the original is registered.
 */
#include <new>

#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"

namespace engine {

namespace {
// Accepts the null that new (std::nothrow) returns on failure.
template <class T>
T* autoreleased(T* listener) {
  if (listener) listener->autorelease();
  return listener;
}
}  // namespace

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return autoreleased(new (std::nothrow) EventListenerTouchOneByOne());
}

// Without onTouchBegan a listener could never claim a finger, so its other callbacks would not be
// called.
bool EventListenerTouchOneByOne::checkAvailable() const { return static_cast<bool>(onTouchBegan); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
  EventListenerTouchOneByOne* copy = create();
  if (!copy) return nullptr;
  copy->onTouchBegan = onTouchBegan;
  copy->onTouchMoved = onTouchMoved;
  copy->onTouchEnded = onTouchEnded;
  copy->onTouchCancelled = onTouchCancelled;
  // The setting is copied, the claimed fingers are not: the copy starts with an empty list.
  copy->_swallow = _swallow;
  return copy;
}

EventListenerKeyboard::EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}

EventListenerKeyboard* EventListenerKeyboard::create() {
  return autoreleased(new (std::nothrow) EventListenerKeyboard());
}

bool EventListenerKeyboard::checkAvailable() const { return onKeyPressed || onKeyReleased; }

EventListenerKeyboard* EventListenerKeyboard::clone() const {
  EventListenerKeyboard* copy = create();
  if (!copy) return nullptr;
  copy->onKeyPressed = onKeyPressed;
  copy->onKeyReleased = onKeyReleased;
  return copy;
}

EventListenerCustom::EventListenerCustom(const std::string& eventName) : EventListener(Type::CUSTOM, eventName) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
  EventListenerCustom* listener = autoreleased(new (std::nothrow) EventListenerCustom(eventName));
  if (listener) listener->onEvent = std::move(callback);
  return listener;
}

bool EventListenerCustom::checkAvailable() const { return static_cast<bool>(onEvent); }

// The event name goes along as the listener id, so the copy hears the same events.
EventListenerCustom* EventListenerCustom::clone() const { return create(getEventName(), onEvent); }

}  // namespace engine

/*
 * Turns finger, key and named events into calls on registered listeners. A touch-began, key or
 * custom event gets a fresh sorted snapshot from collectListeners; a began that a listener accepts
 * is recorded in _claimers, and later moves and ends of that finger go straight to those
 * listeners. _listeners, _claimers and each snapshot hold their own references, so a callback can
 * add or remove listeners, or dispatch again, while a delivery is under way. isDeaf is asked right
 * before each call, because the snapshot can be out of date by then.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/EventTouch.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// The order must match EventTouch::EventCode: dispatchTouch and dispatchEvent convert between the
// two with plain integer casts.
enum TouchCode { BEGAN, MOVED, ENDED, CANCELLED };

bool hasClaimed(const EventListenerTouchOneByOne* listener, int id) {
  const auto& claimed = listener->getClaimedTouches();
  return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  removeAllEventListeners();
  while (!_claimers.empty()) releaseClaimers(_claimers.begin()->first);
  for (auto& [id, touch] : _touches) touch->release();
  _touches.clear();
}

// The add methods check the listener and set its node or priority first. The reference taken here
// is the one removeEventListener gives back. A listener that was removed and is added again gets a
// new arrival number, so it goes behind its equals, and starts unpaused.
void EventDispatcher::addListener(EventListener* listener) {
  listener->retain();
  listener->_registered = true;
  listener->_paused = false;
  listener->_arrival = ++_arrivalCounter;
  _listeners.push_back(listener);
}

// The node is kept as a plain pointer without a reference, and isDeaf reads it on delivery, so the
// node's listeners have to be removed before the node is destroyed.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log::warn("EventDispatcher: listener or node is null");
    return;
  }
  if (listener->_registered) {
    log::warn("EventDispatcher: the listener is already registered; clone() it to add it again");
    return;
  }
  if (!listener->checkAvailable()) {
    log::warn("EventDispatcher: the listener has no callback set (a touch listener needs onTouchBegan)");
    return;
  }
  listener->_node = node;
  listener->_fixedPriority = 0;
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  if (!listener) {
    log::warn("EventDispatcher: listener is null");
    return;
  }
  // collectListeners tells the bands apart by node and sign, so a 0 without a node would be sorted
  // among the positive priorities, ahead of 1.
  if (fixedPriority == 0) {
    log::warn("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
    return;
  }
  if (listener->_registered) {
    log::warn("EventDispatcher: the listener is already registered; clone() it to add it again");
    return;
  }
  if (!listener->checkAvailable()) {
    log::warn("EventDispatcher: the listener has no callback set");
    return;
  }
  listener->_node = nullptr;
  listener->_fixedPriority = fixedPriority;
  addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
  EventListenerCustom* listener = EventListenerCustom::create(name, std::move(callback));
  if (!listener) return nullptr;
  addEventListenerWithFixedPriority(listener, 1);
  return listener->isRegistered() ? listener : nullptr;
}

// Undoes addListener and drops the listener's finger claims. Clearing _registered makes isDeaf
// skip it in a snapshot already being walked, and an empty _claimed does the same for a touch in
// progress. A null or unregistered listener is ignored.
void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener) return;
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it == _listeners.end()) return;
  _listeners.erase(it);
  listener->_registered = false;
  listener->_node = nullptr;
  if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
    static_cast<EventListenerTouchOneByOne*>(listener)->_claimed.clear();
    for (auto& [id, claimers] : _claimers) {
      auto found = std::find(claimers.begin(), claimers.end(), listener);
      if (found != claimers.end()) {
        claimers.erase(found);
        // Gives back the claim's reference; the registration's own is held until the end of the
        // method, so the listener outlives this loop.
        listener->release();
      }
    }
  }
  // A dispatch in progress holds its own reference, so this never deletes a listener being called.
  listener->release();
}

// Collects first and removes afterwards, since removeEventListener erases from _listeners and
// would break the loop over it.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  std::vector<EventListener*> doomed;
  for (EventListener* listener : _listeners) {
    if (listener->_node == node) doomed.push_back(listener);
  }
  for (EventListener* listener : doomed) removeEventListener(listener);
  if (recursive) {
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
  std::vector<EventListener*> doomed;
  for (EventListener* listener : _listeners) {
    if (listener->getType() == EventListener::Type::CUSTOM && listener->getListenerId() == name) {
      doomed.push_back(listener);
    }
  }
  for (EventListener* listener : doomed) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<EventListener*> all = _listeners;
  for (EventListener* listener : all) removeEventListener(listener);
}

// Sets a flag on the listeners registered at this moment; ones added later start unpaused. The
// flag is not a count, so one resume undoes several pauses. It is separate from setEnabled and
// from the node's own pause state, and isDeaf tests all three.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
  if (!node) return;
  for (EventListener* listener : _listeners) {
    if (listener->_node == node) listener->_paused = paused;
  }
  if (recursive) {
    for (Node* child : node->getChildren()) setPausedForTarget(child, true, paused);
  }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  setPausedForTarget(node, recursive, false);
}

bool EventDispatcher::hasListener(EventListener* listener) const {
  return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

Touch* EventDispatcher::getTouch(int id) const {
  auto it = _touches.find(id);
  return it == _touches.end() ? nullptr : it->second;
}

// Removal also clears _node, so without the _registered test a removed node listener would pass as
// a fixed-priority one.
bool EventDispatcher::isDeaf(const EventListener* listener) const {
  if (!listener->_registered || !listener->_enabled || listener->_paused) return true;
  const Node* node = listener->_node;
  return node && (!node->isRunning() || node->isPaused());
}

// Numbers the subtree in drawing order, counting from 1, so that 0 can stand for a node outside
// the running scene. With children at z -1 and 2, the first child gets 1, the node 2 and the
// second child 3; listeners are then tried in the order 3, 2, 1.
void EventDispatcher::visitTarget(Node* node, unsigned& counter) {
  // Drawing order: children below zero, the node, then the rest.
  std::vector<Node*> children = node->getSortedChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitTarget(children[i], counter);
  _nodeOrder[node] = ++counter;
  for (; i < children.size(); ++i) visitTarget(children[i], counter);
}

// Splits the matching listeners into three bands, sorts each and joins them. Each returned
// listener carries an extra reference that the caller has to release, including those it never
// gets to call.
std::vector<EventListener*> EventDispatcher::collectListeners(const std::string& listenerId) {
  std::vector<EventListener*> negative;
  std::vector<EventListener*> graph;
  std::vector<EventListener*> positive;
  for (EventListener* listener : _listeners) {
    if (listener->getListenerId() != listenerId) continue;
    if (listener->_node) {
      graph.push_back(listener);
    } else if (listener->_fixedPriority < 0) {
      negative.push_back(listener);
    } else {
      positive.push_back(listener);
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
    return a->_arrival < b->_arrival;
  };
  std::sort(negative.begin(), negative.end(), byPriority);
  std::sort(positive.begin(), positive.end(), byPriority);
  if (!graph.empty()) {
    _nodeOrder.clear();
    unsigned counter = 0;
    // Without a director or a running scene no node is numbered, and the node listeners stay in
    // arrival order.
    if (Director::hasInstance()) {
      if (Scene* scene = Director::getInstance()->getRunningScene()) visitTarget(scene, counter);
    }
    auto orderOf = [this](const EventListener* l) {
      auto it = _nodeOrder.find(l->_node);
      return it == _nodeOrder.end() ? 0u : it->second;
    };
    // Front-most (drawn last) first; listeners of one node keep their arrival order.
    std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
      unsigned oa = orderOf(a);
      unsigned ob = orderOf(b);
      if (oa != ob) return oa > ob;
      return a->_arrival < b->_arrival;
    });
  }
  std::vector<EventListener*> ordered;
  ordered.reserve(negative.size() + graph.size() + positive.size());
  ordered.insert(ordered.end(), negative.begin(), negative.end());
  ordered.insert(ordered.end(), graph.begin(), graph.end());
  ordered.insert(ordered.end(), positive.begin(), positive.end());
  for (EventListener* listener : ordered) listener->retain();
  return ordered;
}

// Touch events branch off to deliverTouch, which follows the finger's claims; _touches is not
// updated on this path. Key and custom events go through a sorted snapshot until a listener stops
// the event. The stop flag is not reset here, so an event that arrives stopped reaches no
// listener.
void EventDispatcher::dispatchEvent(Event* event) {
  if (!event) return;
  if (event->getType() == Event::Type::Touch) {
    auto* touchEvent = static_cast<EventTouch*>(event);
    Touch* touch = touchEvent->getTouch();
    if (!touch) return;
    deliverTouch(static_cast<int>(touchEvent->getEventCode()), touch, *touchEvent);
    return;
  }
  std::string id;
  if (event->getType() == Event::Type::Custom) {
    id = static_cast<EventCustom*>(event)->getEventName();
  } else {
    id = EventListenerKeyboard::LISTENER_ID;
  }
  // Counts nested dispatches of all kinds: a touch sent from inside a custom or key callback sees
  // a depth above 1 and leaves _scratch alone.
  ++_dispatchDepth;
  std::vector<EventListener*> listeners = collectListeners(id);
  for (EventListener* listener : listeners) {
    if (event->isStopped()) break;
    // Checked at call time: an earlier listener may have removed, paused or disabled this one.
    if (isDeaf(listener)) continue;
    event->setCurrentTarget(listener->_node);
    if (event->getType() == Event::Type::Custom) {
      auto* custom = static_cast<EventListenerCustom*>(listener);
      if (custom->onEvent) custom->onEvent(static_cast<EventCustom*>(event));
    } else {
      auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
      auto* key = static_cast<EventKeyboard*>(event);
      const auto& callback = key->isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
      if (callback) callback(key->getKeyCode(), event);
    }
  }
  event->setCurrentTarget(nullptr);
  for (EventListener* listener : listeners) listener->release();
  --_dispatchDepth;
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
  EventCustom event(name);
  event.setUserData(userData);
  dispatchEvent(&event);
}

// Moves the list out and erases the entry before releasing, because a release can destroy a
// listener whose destructor comes back into the dispatcher.
void EventDispatcher::releaseClaimers(int id) {
  auto it = _claimers.find(id);
  if (it == _claimers.end()) return;
  std::vector<EventListener*> claimers = std::move(it->second);
  _claimers.erase(it);
  for (EventListener* listener : claimers) listener->release();
}

// A began is offered to the sorted listeners, and other codes go to the stored claimers without
// sorting. With A in front not swallowing and B behind it swallowing, both may claim the finger; a
// listener C further back is then not asked, and a later move calls A, then B.
void EventDispatcher::deliverTouch(int code, Touch* touch, EventTouch& event) {
  ++_dispatchDepth;
  // A callback may end this very touch, which drops the reference in _touches.
  RefPtr<Touch> keep(touch);
  int id = touch->getId();
  if (code == BEGAN) {
    releaseClaimers(id);
    std::vector<EventListener*> listeners = collectListeners(EventListenerTouchOneByOne::LISTENER_ID);
    for (EventListener* base : listeners) {
      if (event.isStopped()) break;
      auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
      if (isDeaf(listener)) continue;
      event.setCurrentTarget(listener->_node);
      bool claimed = listener->onTouchBegan && listener->onTouchBegan(touch, &event);
      // A callback may have removed its own listener, and a claim stored now would be missed by
      // the removal that already ran. Such a listener does not swallow either, so the next one is
      // asked.
      if (claimed && listener->_registered) {
        if (!hasClaimed(listener, id)) {
          listener->_claimed.push_back(id);
          listener->retain();
          _claimers[id].push_back(listener);
        }
        if (listener->_swallow) break;
      }
    }
    for (EventListener* listener : listeners) listener->release();
  } else {
    auto it = _claimers.find(id);
    // The outermost dispatch reuses one buffer; nested ones (a listener dispatching a touch) copy.
    std::vector<EventListener*> local;
    std::vector<EventListener*>& claimers = _dispatchDepth == 1 ? _scratch : local;
    claimers.clear();
    if (it != _claimers.end()) claimers.assign(it->second.begin(), it->second.end());
    for (EventListener* listener : claimers) listener->retain();
    // Done before the callbacks: if one starts a new touch with the same id, releasing afterwards
    // would wipe out the new touch's claims.
    if (code == ENDED || code == CANCELLED) releaseClaimers(id);
    for (EventListener* base : claimers) {
      if (event.isStopped()) break;
      auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
      if (!hasClaimed(listener, id)) continue;
      // Comes before the isDeaf test so that a paused or disabled listener forgets the finger too,
      // though it hears no end.
      if (code == ENDED || code == CANCELLED) {
        auto& claimed = listener->_claimed;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
      }
      if (isDeaf(listener)) continue;
      event.setCurrentTarget(listener->_node);
      const auto& callback = code == MOVED   ? listener->onTouchMoved
                             : code == ENDED ? listener->onTouchEnded
                                             : listener->onTouchCancelled;
      if (callback) callback(touch, &event);
      if (listener->_swallow) break;
    }
    // Copied out first: a release may destroy a listener whose destructor dispatches again.
    std::vector<EventListener*> held;
    if (&claimers == &local) {
      held.swap(local);
    } else {
      // _dispatchDepth is still 1 here, so a dispatch from a destructor takes the other buffer and
      // leaves this list alone.
      for (EventListener* listener : claimers) listener->release();
      claimers.clear();
    }
    for (EventListener* listener : held) listener->release();
  }
  event.setCurrentTarget(nullptr);
  --_dispatchDepth;
}

void EventDispatcher::forgetTouch(int id) {
  auto it = _touches.find(id);
  if (it == _touches.end()) return;
  Touch* touch = it->second;
  _touches.erase(it);
  touch->release();
}

// Keeps one Touch per finger from began to end and updates it in place, which is how listeners can
// read the previous location. A moved, ended or cancelled for an unknown id is dropped.
void EventDispatcher::dispatchTouch(int code, int id, const Vec2& location) {
  if (!_enabled) return;
  Touch* touch = nullptr;
  if (code == BEGAN) {
    // A second "began" for a finger still down replaces the stale touch.
    if (getTouch(id)) dispatchTouch(CANCELLED, id, getTouch(id)->getLocation());
    touch = Touch::create(id, location);
    if (!touch) return;
    touch->retain();
    _touches[id] = touch;
  } else {
    touch = getTouch(id);
    if (!touch) return;
    touch->setTouchInfo(id, location.x, location.y);
  }
  RefPtr<Touch> keep(touch);
  EventTouch event(static_cast<EventTouch::EventCode>(code), touch);
  deliverTouch(code, touch, event);
  if (code == ENDED || code == CANCELLED) {
    // A listener may have started a new touch with the same id meanwhile; forget only this one.
    if (getTouch(id) == touch) forgetTouch(id);
  }
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) { dispatchTouch(BEGAN, id, location); }
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) { dispatchTouch(MOVED, id, location); }
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) { dispatchTouch(ENDED, id, location); }
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) { dispatchTouch(CANCELLED, id, location); }

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
  EventKeyboard event(code, pressed);
  dispatchEvent(&event);
}

// Cancels the fingers while _enabled is still true, as dispatchTouch returns at once when it is
// false.
void EventDispatcher::setEnabled(bool enabled) {
  if (_enabled == enabled) return;
  if (!enabled) {
    // Fingers that are down end for the listeners holding them.
    std::vector<std::pair<int, Vec2>> down;
    // Copied first, because each cancel erases its entry from _touches.
    for (const auto& [id, touch] : _touches) down.emplace_back(id, touch->getLocation());
    for (const auto& [id, location] : down) dispatchTouch(CANCELLED, id, location);
  }
  _enabled = enabled;
}

}  // namespace engine

#pragma once
// Delivers touch, keyboard and custom events to listeners.
//
// Order for each event: fixed priorities < 0 ascending, then scene-graph listeners front-most node first
// (the reverse of drawing order in the running scene, z-order included), then fixed priorities > 0 ascending.
// Equal priorities keep the order the listeners were added in. Listeners added during a dispatch do not hear
// the event being dispatched; listeners removed during it hear nothing more.

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/event/EventKeyboard.h"

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventTouch;
class Node;
class Touch;

class EventDispatcher {
public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // The listener is retained until removed. A listener may be registered once; a second add is logged and
  // ignored.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // fixedPriority must not be 0 (0 is the scene-graph band); 0 is logged and ignored.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // Fixed priority 1.
  EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);

  void removeEventListener(EventListener* listener);
  // The node's own listeners, and with recursive its descendants' too.
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& name);
  void removeAllEventListeners();

  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);

  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

  // Disabled: touch input is dropped (keys and custom events still go through). Touches that are down when
  // it is disabled are cancelled for the listeners that claimed them.
  void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }

  // Input entry points, in design points. The first finger down gets id 0 from the platform.
  void dispatchTouchBegan(int id, const Vec2& location);
  void dispatchTouchMoved(int id, const Vec2& location);
  void dispatchTouchEnded(int id, const Vec2& location);
  void dispatchTouchCancelled(int id, const Vec2& location);
  void dispatchKey(EventKeyboard::KeyCode code, bool pressed);

  // Registered listeners (all kinds), for tests.
  size_t getListenerCount() const { return _listeners.size(); }
  bool hasListener(EventListener* listener) const;
  // The live Touch of a finger that is down, or nullptr.
  Touch* getTouch(int id) const;

private:
  void addListener(EventListener* listener);
  // The listeners for a listener id in delivery order, retained, as a snapshot.
  std::vector<EventListener*> collectListeners(const std::string& listenerId);
  bool isDeaf(const EventListener* listener) const;
  void dispatchTouch(int code, int id, const Vec2& location);
  void visitTarget(Node* node, unsigned& counter);
  void deliverTouch(int code, Touch* touch, EventTouch& event);
  void setPausedForTarget(Node* node, bool recursive, bool paused);
  void forgetTouch(int id);

  std::vector<EventListener*> _listeners;  // retained, in arrival order
  unsigned long _arrivalCounter = 0;
  std::map<int, Touch*> _touches;  // retained
  // For each finger, the listeners that claimed it, in delivery order (retained). Moves and ends go to these
  // without re-sorting, so a drag costs no allocation.
  std::map<int, std::vector<EventListener*>> _claimers;
  std::vector<EventListener*> _scratch;
  void releaseClaimers(int id);
  bool _enabled = true;
  int _dispatchDepth = 0;
  // Drawing order of nodes in the running scene, rebuilt for each touch-began and custom dispatch.
  std::unordered_map<Node*, unsigned> _nodeOrder;
};

}  // namespace engine

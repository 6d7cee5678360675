#pragma once
// The base of event listeners. A listener is registered with the EventDispatcher either with a fixed priority
// or bound to a node (scene-graph priority); a node-bound listener hears nothing while its node is not running
// or is paused.

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
  enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };

  Type getType() const { return _type; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  // Whether the listener has what it needs to receive events (e.g. a touch listener needs onTouchBegan).
  virtual bool checkAvailable() const = 0;
  virtual EventListener* clone() const = 0;

  // Dispatcher bookkeeping.
  bool isRegistered() const { return _registered; }
  Node* getSceneGraphNode() const { return _node; }
  int getFixedPriority() const { return _fixedPriority; }
  bool isPaused() const { return _paused; }
  // The custom event name, or the kind name for built-in listener kinds.
  const std::string& getListenerId() const { return _listenerId; }

protected:
  EventListener(Type type, const std::string& listenerId) : _type(type), _listenerId(listenerId) {}

private:
  friend class EventDispatcher;
  Type _type;
  std::string _listenerId;
  bool _enabled = true;
  bool _registered = false;
  bool _paused = false;
  Node* _node = nullptr;
  int _fixedPriority = 0;
  // Arrival order among listeners, to keep equal priorities stable.
  unsigned long _arrival = 0;
};

}  // namespace engine

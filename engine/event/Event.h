#pragma once
// The base of dispatched events. A listener may stop propagation to the listeners after it.

namespace engine {

class Node;

class Event {
public:
  enum class Type { Touch, Keyboard, Custom };

  explicit Event(Type type) : _type(type) {}
  virtual ~Event() = default;

  Type getType() const { return _type; }
  void stopPropagation() { _stopped = true; }
  bool isStopped() const { return _stopped; }
  // The node of the scene-graph listener being called (nullptr for fixed-priority listeners).
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* target) { _currentTarget = target; }
  void resetPropagation() { _stopped = false; }

private:
  Type _type;
  bool _stopped = false;
  Node* _currentTarget = nullptr;
};

}  // namespace engine

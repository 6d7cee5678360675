#pragma once
// The base of every action. An action runs on a target Node through the ActionManager: startWithTarget() once,
// then step(dt) every frame until isDone(), then stop().

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
  static constexpr int INVALID_TAG = -1;

  virtual void startWithTarget(Node* target);
  // Detaches the action from its target; the ActionManager calls it when the action finishes or is removed.
  virtual void stop();
  virtual bool isDone() const;
  // Advances by dt seconds.
  virtual void step(float dt);
  // Applies progress t in [0, 1].
  virtual void update(float t);
  virtual Action* clone() const = 0;

  Node* getTarget() const { return _target; }
  void setTarget(Node* target) { _target = target; }
  // The node the action was started on (a Spawn's children share it).
  Node* getOriginalTarget() const { return _originalTarget; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

protected:
  Action() = default;

  Node* _target = nullptr;
  Node* _originalTarget = nullptr;
  int _tag = INVALID_TAG;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
  float getDuration() const { return _duration; }
  void setDuration(float duration) { _duration = duration; }
  FiniteTimeAction* clone() const override = 0;

protected:
  float _duration = 0;
};

// Runs an inner action at a multiple of normal speed.
class Speed : public Action {
public:
  static Speed* create(Action* inner, float speed);
  ~Speed() override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override;
  Speed* clone() const override;

  float getSpeed() const { return _speed; }
  void setSpeed(float speed) { _speed = speed; }
  Action* getInnerAction() const { return _inner; }

protected:
  bool initWithAction(Action* inner, float speed);
  Action* _inner = nullptr;
  float _speed = 1;
};

}  // namespace engine

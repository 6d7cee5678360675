#pragma once
// Actions with no duration: they do their work on their first step and are done.

#include <functional>

#include "engine/action/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return _done; }
  ActionInstant* clone() const override = 0;

protected:
  bool _done = false;
};

class CallFunc : public ActionInstant {
public:
  static CallFunc* create(std::function<void()> func);
  void update(float t) override;
  CallFunc* clone() const override;

protected:
  std::function<void()> _func;
};

// Removes the target from its parent (with or without cleanup). Safe when it is the last thing the target runs.
class RemoveSelf : public ActionInstant {
public:
  static RemoveSelf* create(bool cleanup = true);
  void update(float t) override;
  RemoveSelf* clone() const override;

protected:
  bool _cleanup = true;
};

class Show : public ActionInstant {
public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
};

class Hide : public ActionInstant {
public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
};

}  // namespace engine

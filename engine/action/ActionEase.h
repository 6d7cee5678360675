#pragma once
// Easing: wraps an interval action and reshapes its progress.

#include "engine/action/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return _inner; }

protected:
  bool initWithAction(ActionInterval* action);
  // The eased progress for linear progress t in [0, 1]; ease(0) = 0 and ease(1) = 1.
  virtual float ease(float t) const = 0;

  ActionInterval* _inner = nullptr;
};

// t^rate.
class EaseIn : public ActionEase {
public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;

protected:
  float ease(float t) const override;
  float _rate = 2;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;

protected:
  float ease(float t) const override;
  float _rate = 2;
};

// EaseIn over the first half, EaseOut over the second.
class EaseInOut : public ActionEase {
public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;

protected:
  float ease(float t) const override;
  float _rate = 2;
};

// Overshoots past the end and springs back.
class EaseBackOut : public ActionEase {
public:
  static EaseBackOut* create(ActionInterval* action);
  EaseBackOut* clone() const override;

protected:
  float ease(float t) const override;
};

}  // namespace engine

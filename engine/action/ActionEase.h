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
  void setRate(float rate) { _rate = rate; }
  float getRate() const { return _rate; }
  bool initWithAction(ActionInterval* action);

protected:
  // The eased progress for linear progress t in [0, 1]; ease(0) = 0 and ease(1) = 1.
  virtual float ease(float t) const = 0;

  ActionInterval* _inner = nullptr;  // retained
  float _rate = 2;
};

// t^rate.
class EaseIn : public ActionEase {
public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;

protected:
  float ease(float t) const override;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;

protected:
  float ease(float t) const override;
};

// EaseIn over the first half, EaseOut over the second.
class EaseInOut : public ActionEase {
public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;

protected:
  float ease(float t) const override;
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

/*
 * Reshapes the progress of a wrapped interval action. The ease runs its own clock over the inner
 * action's duration, maps the linear progress through ease() and hands the result to the inner
 * update(). The inner step() is bypassed, so the inner action's own elapsed time does not advance.
 * Start and stop are passed on to the inner action, which is retained from init until the
 * destructor.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
template <class T>
T* makeEase(ActionInterval* inner, float rate) {
  auto* action = new (std::nothrow) T();
  if (action && action->initWithAction(inner)) {
    action->setRate(rate);
    action->autorelease();
    return action;
  }
  delete action;
  return nullptr;
}
}  // namespace

ActionEase::~ActionEase() {
  if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) {
    log::warn("ease action: inner action is null");
    return false;
  }
  action->retain();
  _inner = action;
  return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::stop() {
  if (_inner->getTarget()) _inner->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(ease(t)); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return makeEase<EaseIn>(action, rate); }
EaseIn* EaseIn::clone() const { return EaseIn::create(_inner->clone(), _rate); }
float EaseIn::ease(float t) const { return std::pow(t, _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return makeEase<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return EaseOut::create(_inner->clone(), _rate); }
// A zero rate falls back to linear progress, which avoids the division by zero.
float EaseOut::ease(float t) const { return _rate == 0 ? t : std::pow(t, 1.0f / _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return makeEase<EaseInOut>(action, rate); }
EaseInOut* EaseInOut::clone() const { return EaseInOut::create(_inner->clone(), _rate); }
// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.5 * 0.5^2 = 0.875.
float EaseInOut::ease(float t) const {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, _rate);
  return 1.0f - 0.5f * std::pow(2.0f - t, _rate);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return makeEase<EaseBackOut>(action, 0); }
EaseBackOut* EaseBackOut::clone() const { return EaseBackOut::create(_inner->clone()); }
// Peaks at about 1.1 near t = 0.58, so the inner update() receives values above 1 before the end.
float EaseBackOut::ease(float t) const {
  constexpr float overshoot = 1.70158f;
  if (t >= 1) return 1;
  t -= 1;
  return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

}  // namespace engine

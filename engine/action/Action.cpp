/*
 * Supplies the default action behaviour: starting stores the target, stopping clears it, and a
 * plain step does nothing. Speed passes these calls to a retained inner action and scales dt on
 * the way, so at speed 2 a 0.1 s frame advances it by 0.2 s.
 */
#include "engine/action/Action.h"

#include "engine/base/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
  _originalTarget = target;
  _target = target;
}

void Action::stop() { _target = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

Speed* Speed::create(Action* inner, float speed) {
  auto* action = new (std::nothrow) Speed();
  if (action && action->initWithAction(inner, speed)) {
    action->autorelease();
    return action;
  }
  delete action;
  return nullptr;
}

bool Speed::initWithAction(Action* inner, float speed) {
  if (!inner) {
    log::warn("Speed::create: inner action is null");
    return false;
  }
  inner->retain();
  _inner = inner;
  _speed = speed;
  return true;
}

Speed::~Speed() {
  if (_inner) _inner->release();
}

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _inner->startWithTarget(target);
}

void Speed::stop() {
  // A null target means the inner action is not running, so it is not stopped a second time.
  if (_inner->getTarget()) _inner->stop();
  Action::stop();
}

void Speed::step(float dt) { _inner->step(dt * _speed); }

bool Speed::isDone() const { return _inner->isDone(); }

Speed* Speed::clone() const {
  Action* inner = _inner->clone();
  return Speed::create(inner, _speed);
}

}  // namespace engine

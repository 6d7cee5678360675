#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T, class... Args>
T* make(Args&&... args) {
  auto* action = new (std::nothrow) T(std::forward<Args>(args)...);
  if (action) action->autorelease();
  return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _done = false;
}

void ActionInstant::step(float) {
  if (_done) return;
  // Marked done first: the work may stop this action (RemoveSelf cleans up its own target).
  _done = true;
  update(1.0f);
}

CallFunc* CallFunc::create(std::function<void()> func) {
  CallFunc* action = make<CallFunc>();
  if (action) action->_func = std::move(func);
  return action;
}

void CallFunc::update(float) {
  if (!_func) return;
  // A copy: the function may release the last reference to this action's owner.
  std::function<void()> func = _func;
  func();
}

CallFunc* CallFunc::clone() const { return CallFunc::create(_func); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
  RemoveSelf* action = make<RemoveSelf>();
  if (action) action->_cleanup = cleanup;
  return action;
}

void RemoveSelf::update(float) {
  if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }

Show* Show::create() { return make<Show>(); }

void Show::update(float) {
  if (_target) _target->setVisible(true);
}

Show* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return make<Hide>(); }

void Hide::update(float) {
  if (_target) _target->setVisible(false);
}

Hide* Hide::clone() const { return Hide::create(); }

}  // namespace engine

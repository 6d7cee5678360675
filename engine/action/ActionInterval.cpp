/*
 * Turns frame time into progress for actions that last a while, and for the containers that
 * combine them. ActionInterval::step() adds dt to _elapsed, derives t from it and calls update(t),
 * where a simple action writes a value between the start it read in startWithTarget() and its end.
 * Sequence and Repeat turn t back into seconds and step their children, passing on what a finished
 * child left over; Spawn calls its children's update() directly. An update may therefore come from
 * a parent without step(), leaving _elapsed at 0. Work done on the node can stop the running
 * action, which clears _target, so the loops test it again after such calls.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInstant.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Time a finished child leaves over from the step that finished it.
double leftoverOf(FiniteTimeAction* action, double given) {
  // An interval reports how far it ran past its end, which can be slightly negative when it
  // finished within TIME_EPSILON. An action of another kind used no time, so the whole amount goes
  // on to the next child.
  if (auto* interval = dynamic_cast<ActionInterval*>(action)) return interval->getOvershoot();
  return given;
}

// Common end of the create() functions: a good action goes out autoreleased, a failed one is
// deleted and null is returned. Deleting null is harmless, so a failed allocation takes the same
// path.
template <class T>
T* finish(T* action, bool ok) {
  if (action && ok) {
    action->autorelease();
    return action;
  }
  delete action;
  return nullptr;
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The curve starts at the origin, so the term for the first point drops out and the result is an
// offset from the start position. At t = 0.5 the weights are 0.375, 0.375 and 0.125.
Vec2 bezierAt(const BezierConfig& c, float t) {
  float u = 1 - t;
  float b1 = 3 * t * u * u;
  float b2 = 3 * t * t * u;
  float b3 = t * t * t;
  return c.controlPoint_1 * b1 + c.controlPoint_2 * b2 + c.endPosition * b3;
}

// Checks the whole list before retaining anything. On a null entry no reference has been taken and
// the caller's _actions is still empty, so its destructor has nothing to release.
bool retainAll(const std::vector<FiniteTimeAction*>& actions, const char* who) {
  for (FiniteTimeAction* action : actions) {
    if (!action) {
      log::warn("%s: an action in the list is null", who);
      return false;
    }
  }
  for (FiniteTimeAction* action : actions) action->retain();
  return true;
}
}  // namespace

// ActionInterval

bool ActionInterval::initWithDuration(float duration) {
  // A negative duration becomes 0, and such an action finishes on its first step.
  _duration = std::max(0.0f, duration);
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0;
  _done = false;
}

// A step after the end does nothing. _done is set before update(1) runs, because Sequence and
// Repeat read it there to tell that _elapsed holds the real time, overshoot included.
void ActionInterval::step(float dt) {
  if (_done) return;
  _elapsed += dt;
  float t;
  if (_duration <= 0 || _elapsed + TIME_EPSILON >= _duration) {
    t = 1;
    _done = true;
  } else {
    t = clamp01(static_cast<float>(_elapsed / _duration));
  }
  update(t);
}

bool ActionInterval::isDone() const { return _done; }

// Time run past the end, for the next action to use: a 0.5 s action stepped once by 0.6 s reports
// 0.1. It is slightly below zero when TIME_EPSILON ended the action early.
double ActionInterval::getOvershoot() const { return _done ? _elapsed - _duration : 0.0; }

// MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* action = new (std::nothrow) MoveBy();
  return finish(action, action && action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
  ActionInterval::initWithDuration(duration);
  _delta = delta;
  return true;
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // _start is the origin of the path and _previous the position last written; they begin equal, so
  // the first update sees no outside movement.
  _start = _previous = target ? target->getPosition() : Vec2::ZERO;
}

void MoveBy::update(float t) {
  if (!_target) return;
  // Movements stack: a change made by someone else since the last frame moves the path along with it.
  Vec2 current = _target->getPosition();
  // Example with a delta of 100 from 0: t = 0.1 writes 10, other code moves the node to 15, so
  // _start becomes 5 and t = 0.2 writes 25.
  _start += current - _previous;
  Vec2 next = _start + _delta * t;
  _target->setPosition(next);
  _previous = next;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* action = new (std::nothrow) MoveTo();
  return finish(action, action && action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  ActionInterval::initWithDuration(duration);
  _end = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // The base call must come first, since it reads _start from the node. The distance is worked out
  // again at each start, so a repeated or reused action still heads for the same end.
  _delta = _end - _start;
}

void MoveTo::update(float t) {
  if (!_target) return;
  if (t >= 1) {
    // The exact end, free of rounding in start + delta.
    _target->setPosition(_end);
    _previous = _end;
    return;
  }
  // Unlike MoveBy, this writes the path outright: a position set by other code between frames is
  // overwritten.
  _target->setPosition(_start + _delta * t);
  _previous = _target->getPosition();
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _end); }

// Bezier

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  auto* action = new (std::nothrow) BezierBy();
  return finish(action, action && action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
  ActionInterval::initWithDuration(duration);
  _config = config;
  return true;
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = _previous = target ? target->getPosition() : Vec2::ZERO;
}

void BezierBy::update(float t) {
  if (!_target) return;
  Vec2 current = _target->getPosition();
  // As in MoveBy, movement from outside shifts the origin of the curve instead of being lost.
  _start += current - _previous;
  Vec2 next = _start + bezierAt(_config, t);
  _target->setPosition(next);
  _previous = next;
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  auto* action = new (std::nothrow) BezierTo();
  bool ok = action && action->initWithDuration(duration, config);
  // The points are kept as given, because startWithTarget() overwrites _config with offsets.
  if (ok) action->_absolute = config;
  return finish(action, ok);
}

void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  // bezierAt() works from the origin, so the absolute points are made relative to where the node
  // stands now. Reading them from _absolute keeps a second start right.
  _config.controlPoint_1 = _absolute.controlPoint_1 - _start;
  _config.controlPoint_2 = _absolute.controlPoint_2 - _start;
  _config.endPosition = _absolute.endPosition - _start;
}

void BezierTo::update(float t) {
  if (!_target) return;
  if (t >= 1) {
    _target->setPosition(_absolute.endPosition);
    _previous = _absolute.endPosition;
    return;
  }
  _target->setPosition(_start + bezierAt(_config, t));
  _previous = _target->getPosition();
}

// Copies _absolute rather than _config, which holds offsets from one particular start once the
// action has run.
BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _absolute); }

// Fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* action = new (std::nothrow) FadeTo();
  return finish(action, action && action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  ActionInterval::initWithDuration(duration);
  _to = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The fade begins at the opacity the node has now, so a FadeIn on a half-transparent node
  // continues from there instead of jumping to 0.
  _from = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
  if (!_target) return;
  float value = _from + (static_cast<float>(_to) - _from) * t;
  // An ease can pass t above 1: from 0 to 255 at t = 1.1 the value is 280.5, which does not fit in
  // a uint8_t, hence the clamp. Rounding turns 127.5 into 128.
  _target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

FadeIn* FadeIn::create(float duration) {
  auto* action = new (std::nothrow) FadeIn();
  return finish(action, action && action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
  auto* action = new (std::nothrow) FadeOut();
  return finish(action, action && action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// Scale

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* action = new (std::nothrow) ScaleTo();
  return finish(action, action && action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  ActionInterval::initWithDuration(duration);
  _endX = scaleX;
  _endY = scaleY;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target ? target->getScaleX() : 1;
  _startY = target ? target->getScaleY() : 1;
}

void ScaleTo::update(float t) {
  if (!_target) return;
  // The end scale is written as given, free of rounding in the interpolation.
  if (t >= 1) {
    _target->setScaleX(_endX);
    _target->setScaleY(_endY);
    return;
  }
  _target->setScaleX(_startX + (_endX - _startX) * t);
  _target->setScaleY(_startY + (_endY - _startY) * t);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endX, _endY); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* action = new (std::nothrow) ScaleBy();
  bool ok = action && action->initWithDuration(duration, scaleX, scaleY);
  // The factors are stored apart, since the _endX and _endY that init filled are replaced at each
  // start.
  if (ok) {
    action->_byX = scaleX;
    action->_byY = scaleY;
  }
  return finish(action, ok);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // The factors apply to the scale found at the start: a node at 2 with a factor of 1.5 ends at 3.
  // A restart multiplies again from the scale reached by then.
  _endX = _startX * _byX;
  _endY = _startY * _byY;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _byX, _byY); }

// Inverts the factors, so 2 becomes 0.5. A factor of 0 has no inverse and stays 0, which avoids
// dividing by zero.
ScaleBy* ScaleBy::reverse() const {
  return ScaleBy::create(_duration, _byX == 0 ? 0 : 1 / _byX, _byY == 0 ? 0 : 1 / _byY);
}

// Rotation

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* action = new (std::nothrow) RotateTo();
  return finish(action, action && action->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  _to = degrees;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target ? target->getRotation() : 0;
  // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes 20, so the
  // node turns on to 370 rather than back through 180. A difference of exactly 180 keeps its sign.
  _diff = std::fmod(_to - _start, 360.0f);
  if (_diff > 180) _diff -= 360;
  if (_diff < -180) _diff += 360;
}

void RotateTo::update(float t) {
  if (!_target) return;
  float angle = _start + _diff * t;
  // At the end, the requested angle itself when the short way round lands on it.
  if (t >= 1 && std::fabs(angle - _to) < 1e-3f) angle = _to;
  _target->setRotation(angle);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _to); }

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* action = new (std::nothrow) RotateBy();
  return finish(action, action && action->initWithDuration(duration, degrees));
}

bool RotateBy::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  _by = degrees;
  return true;
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target ? target->getRotation() : 0;
}

void RotateBy::update(float t) {
  // The angle is not reduced, so 720 makes two full turns. It is written from _start, so a
  // rotation set by other code meanwhile is overwritten.
  if (_target) _target->setRotation(_start + _by * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _by); }

RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_by); }

// DelayTime

DelayTime* DelayTime::create(float duration) {
  auto* action = new (std::nothrow) DelayTime();
  return finish(action, action && action->initWithDuration(duration));
}

// Nothing to apply; the inherited step() still counts the time, and its overshoot passes to the
// next action in a Sequence.
void DelayTime::update(float) {}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }

DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

// Blink

Blink* Blink::create(float duration, int blinks) {
  auto* action = new (std::nothrow) Blink();
  return finish(action, action && action->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks) {
  ActionInterval::initWithDuration(duration);
  // At least one blink, which also keeps the division by _times in update() valid.
  _times = std::max(1, blinks);
  return true;
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _originalVisible = target ? target->isVisible() : true;
}

void Blink::update(float t) {
  if (!_target) return;
  if (t >= 1) {
    _target->setVisible(_originalVisible);
    return;
  }
  // Each blink is one period: hidden for the first half, shown for the second.
  float slice = 1.0f / static_cast<float>(_times);
  float phase = std::fmod(t, slice);
  // With two blinks a slice is 0.5: t = 0.6 gives phase 0.1 and the node is flipped, t = 0.9 gives
  // phase 0.4 and it is back. For a node that began hidden the two states are swapped.
  _target->setVisible(phase > slice / 2 ? _originalVisible : !_originalVisible);
}

void Blink::stop() {
  // Restores the visibility when the blink is cut short in its hidden half. This has to come
  // before the base stop(), which clears _target.
  if (_target) _target->setVisible(_originalVisible);
  ActionInterval::stop();
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }

// Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* action = new (std::nothrow) Sequence();
  return finish(action, action && action->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  if (!retainAll(actions, "Sequence::create")) return false;
  _actions = actions;
  // Summed in double so that many short children do not add up rounding errors.
  double total = 0;
  for (FiniteTimeAction* action : _actions) total += action->getDuration();
  return ActionInterval::initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
  for (FiniteTimeAction* action : _actions) action->release();
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = 0;
  _currentStarted = false;
  _consumed = 0;
}

// Converts progress into seconds and advances the children by what is new since the last call.
// _consumed remembers how much they have been given, so this works the same whether step() or a
// parent's update() supplies t.
void Sequence::update(float t) {
  double goal = (t >= 1) ? static_cast<double>(_duration) : t * static_cast<double>(_duration);
  if (_done && t >= 1) {
    // The frame that ends the sequence hands over exactly the time that was left.
    goal = std::max(goal, _elapsed);
  }
  double dt = goal - _consumed;
  _consumed = goal;
  advance(dt);
  if (t >= 1) {
    // Children still running from rounding get their end now.
    for (size_t guard = 0; guard <= _actions.size() && _target && _current < _actions.size(); ++guard) {
      advance(ActionInterval::TIME_EPSILON);
    }
  }
}

// Runs children in order until the time is used up. With two children of 0.5 s, a step of 0.6 s
// finishes the first and gives the remaining 0.1 s to the second in the same frame.
void Sequence::advance(double dt) {
  double remaining = dt;
  while (_target && _current < _actions.size()) {
    FiniteTimeAction* child = _actions[_current];
    if (!_currentStarted) {
      // A child starts only when its turn comes, so a MoveTo or FadeTo reads the state its
      // predecessor left on the node.
      child->startWithTarget(_target);
      _currentStarted = true;
    }
    child->step(static_cast<float>(remaining));
    // The child may have stopped this sequence (removing its target with cleanup).
    if (!_target) return;
    if (!child->isDone()) return;
    remaining = leftoverOf(child, remaining);
    child->stop();
    ++_current;
    _currentStarted = false;
  }
}

void Sequence::stop() {
  // Only the current child can be running; those before it were stopped in advance() and those
  // after it have not started.
  if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
  _currentStarted = false;
  ActionInterval::stop();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(_actions.size());
  // The copies come from clone() and are retained by the new sequence, so the two share no running
  // state.
  for (FiniteTimeAction* action : _actions) copies.push_back(action->clone());
  return Sequence::create(copies);
}

// Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* action = new (std::nothrow) Spawn();
  return finish(action, action && action->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  if (!retainAll(actions, "Spawn::create")) return false;
  _actions = actions;
  float longest = 0;
  // The longest child sets the length; shorter ones finish earlier and are then skipped.
  for (FiniteTimeAction* action : _actions) longest = std::max(longest, action->getDuration());
  return ActionInterval::initWithDuration(longest);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* action : _actions) action->release();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _finished.assign(_actions.size(), false);
  // Children start together and so read their start values from the node before any of them has
  // changed it.
  for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

// Scales the common time to each child's own duration. At 1.5 s, a 2 s child gets progress 0.75,
// while a 1 s child has already had its final update(1). Children without a duration, such as a
// CallFunc, do their work in the first update.
void Spawn::update(float t) {
  double time = (t >= 1) ? static_cast<double>(_duration) : t * static_cast<double>(_duration);
  for (size_t i = 0; i < _actions.size() && _target; ++i) {
    if (_finished[i]) continue;
    FiniteTimeAction* child = _actions[i];
    double childDuration = child->getDuration();
    float progress = 1;
    if (childDuration > 0 && time + ActionInterval::TIME_EPSILON < childDuration) {
      progress = clamp01(static_cast<float>(time / childDuration));
    }
    // Marked before the update, because the child's work may stop this spawn, and stop() passes
    // over children marked as finished.
    if (progress >= 1) _finished[i] = true;
    child->update(progress);
    if (_finished[i] && _target) child->stop();
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (!_finished[i] && _actions[i]->getTarget()) _actions[i]->stop();
  }
  ActionInterval::stop();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(_actions.size());
  for (FiniteTimeAction* action : _actions) copies.push_back(action->clone());
  return Spawn::create(copies);
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  auto* repeat = new (std::nothrow) Repeat();
  return finish(repeat, repeat && repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    log::warn("Repeat::create: action is null");
    return false;
  }
  action->retain();
  _inner = action;
  // Zero is raised to one, so the inner action runs at least once.
  _times = std::max(1u, times);
  return ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(_times));
}

Repeat::~Repeat() {
  if (_inner) _inner->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _timesDone = 0;
  _innerStarted = false;
  _consumed = 0;
}

void Repeat::update(float t) {
  // When the repeat ended through its own step(), _elapsed includes the time past the end and the
  // inner action receives that too. When a parent supplies t, _done is false and the plain
  // duration is used.
  double goal = (t >= 1) ? std::max(static_cast<double>(_duration), _done ? _elapsed : 0.0)
                         : t * static_cast<double>(_duration);
  double remaining = goal - _consumed;
  _consumed = goal;
  unsigned nudges = 0;
  while (_target && _timesDone < _times) {
    if (!_innerStarted) {
      _inner->startWithTarget(_target);
      _innerStarted = true;
    }
    _inner->step(static_cast<float>(remaining));
    if (!_target) return;
    if (!_inner->isDone()) {
      // Before the end, an unfinished round waits for the next update. At the end it is pushed on
      // by TIME_EPSILON, at most four times in this call, so the loop cannot spin on an inner
      // action that will not finish.
      if (t < 1 || ++nudges > 4) return;
      // The last round ends with the repeat even when rounding left it a hair short.
      remaining = ActionInterval::TIME_EPSILON;
      continue;
    }
    // The next round begins with the time the last one left over, so rounds do not drift from the
    // frame rate: 0.6 s into 0.5 s rounds puts the second round at 0.1 s.
    remaining = leftoverOf(_inner, remaining);
    _inner->stop();
    ++_timesDone;
    _innerStarted = false;
  }
}

void Repeat::stop() {
  if (_innerStarted && _inner->getTarget()) _inner->stop();
  _innerStarted = false;
  ActionInterval::stop();
}

Repeat* Repeat::clone() const {
  FiniteTimeAction* inner = _inner->clone();
  return Repeat::create(inner, _times);
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
  auto* repeat = new (std::nothrow) RepeatForever();
  return finish(repeat, repeat && repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
  if (!action) {
    log::warn("RepeatForever::create: action is null");
    return false;
  }
  action->retain();
  _inner = action;
  return true;
}

RepeatForever::~RepeatForever() {
  if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

// Replaces the base step() and leaves _done untouched, so once started this action does not finish
// by itself and runs until it is stopped.
void RepeatForever::step(float dt) {
  if (!_target) return;
  _inner->step(dt);
  // Restart with the leftover; a zero-length inner action runs once per frame.
  unsigned rounds = 0;
  // With an inner action of 0.25 s, a 0.6 s frame completes two rounds and leaves the third at 0.1
  // s. The limit of 1000 bounds the work of a frame that is huge compared with the inner duration.
  while (_target && _inner->isDone() && rounds < 1000) {
    double leftover = _inner->getOvershoot();
    _inner->startWithTarget(_target);
    // A zero-length action would be done again after each step, so it is only restarted here and
    // does its work on the next frame.
    if (_inner->getDuration() <= 0) break;
    _inner->step(static_cast<float>(leftover));
    ++rounds;
  }
}

void RepeatForever::stop() {
  if (_inner->getTarget()) _inner->stop();
  ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_inner->clone()); }

// Animate

Animate* Animate::create(Animation* animation) {
  auto* action = new (std::nothrow) Animate();
  return finish(action, action && action->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation) {
  if (!animation) {
    log::warn("Animate::create: animation is null");
    return false;
  }
  animation->retain();
  _animation = animation;
  ActionInterval::initWithDuration(animation->getDuration());
  float total = animation->getTotalDelayUnits();
  double start = 0;
  for (const AnimationFrame& frame : animation->getFrames()) {
    // Start of each frame as a fraction of one loop: delays of 1, 1 and 2 units give 0, 0.25 and
    // 0.5. If the delays total zero, all frames start at 0.
    _splitTimes.push_back(total > 0 ? start / total : 0);
    start += frame.delayUnits;
  }
  return true;
}

Animate::~Animate() {
  if (_animation) _animation->release();
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // -1 means no frame of this loop has been shown, so the loops in update() begin at index 0.
  _currentFrame = -1;
  _executedLoops = 0;
}

void Animate::update(float t) {
  if (!_target) return;
  const auto& frames = _animation->getFrames();
  if (frames.empty()) return;
  unsigned loops = std::max(1u, _animation->getLoops());
  double loopDuration = _duration > 0 ? static_cast<double>(_duration) / loops : 0;
  // Position within the animation in seconds; the time itself when stepping, so boundaries are exact.
  double time = (t >= 1) ? static_cast<double>(_duration)
                         : (_elapsed > 0 ? _elapsed : t * static_cast<double>(_duration));
  // For 2 s over two loops, a time of 1.3 s falls in loop 1, at 0.3 s within it. The epsilon
  // counts a time a hair before a loop boundary as having reached it.
  unsigned loop = loopDuration > 0 ? static_cast<unsigned>((time + TIME_EPSILON) / loopDuration) : loops;
  // The end belongs to the last loop, not to one after it.
  if (t >= 1) loop = loops - 1;
  loop = std::min(loop, loops - 1);
  while (_executedLoops < loop) {
    // Finish the frames of the loop that ended, then start the next.
    for (size_t i = static_cast<size_t>(_currentFrame + 1); i < frames.size(); ++i) {
      // Frames passed over by a long step are still applied in order, so none is missed.
      _target->setAnimationFrame(frames[i]);
      // Applying a frame may stop this action; _target is then null and must not be used again.
      if (!_target) return;
    }
    _currentFrame = -1;
    ++_executedLoops;
  }
  double inLoop = (t >= 1) ? loopDuration : time - loop * loopDuration;
  for (size_t i = static_cast<size_t>(_currentFrame + 1); i < frames.size(); ++i) {
    double frameStart = _splitTimes[i] * loopDuration;
    // Stops at the first frame whose time has not come. At t = 1 the test is skipped, so the
    // remaining frames are all applied and the last one stays.
    if (t < 1 && inLoop + TIME_EPSILON < frameStart) break;
    _currentFrame = static_cast<int>(i);
    _target->setAnimationFrame(frames[i]);
    if (!_target) return;
  }
  // With this flag set, the animation finishes on its own first frame instead of its last.
  if (t >= 1 && _animation->getRestoreOriginalFrame()) _target->setAnimationFrame(frames.front());
}

Animate* Animate::clone() const { return Animate::create(_animation->clone()); }

}  // namespace engine

#pragma once
// Actions that run over a duration. Progress is elapsed / duration; an action ends on the frame where its
// elapsed time reaches the duration (within 1e-4 s), and the end value is applied exactly on that frame.
// Compound actions (Sequence, Repeat) hand the time left over at a child's end to the next child.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Animation;

class ActionInterval : public FiniteTimeAction {
public:
  // Tolerance of the end-of-action comparison, in seconds.
  static constexpr double TIME_EPSILON = 1e-4;

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  ActionInterval* clone() const override = 0;
  // The action that undoes this one, where one exists (nullptr otherwise).
  virtual ActionInterval* reverse() const { return nullptr; }

  double getElapsed() const { return _elapsed; }
  // Time of the last step beyond the end of the action (0 until it is done). Sequence and Repeat use it.
  double getOvershoot() const;

protected:
  bool initWithDuration(float duration);

  double _elapsed = 0;
  bool _done = false;
};

class MoveBy : public ActionInterval {
public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

protected:
  bool initWithDuration(float duration, const Vec2& delta);
  Vec2 _delta;
  Vec2 _start;
  Vec2 _previous;
};

class MoveTo : public MoveBy {
public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;
  MoveTo* reverse() const override { return nullptr; }

protected:
  bool initWithDuration(float duration, const Vec2& position);
  Vec2 _end;
};

struct BezierConfig {
  Vec2 endPosition;
  Vec2 controlPoint_1;
  Vec2 controlPoint_2;
};

// A cubic Bézier curve relative to the start position.
class BezierBy : public ActionInterval {
public:
  static BezierBy* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierBy* clone() const override;

protected:
  bool initWithDuration(float duration, const BezierConfig& config);
  BezierConfig _config;
  Vec2 _start;
  Vec2 _previous;
};

// A cubic Bézier curve in absolute coordinates.
class BezierTo : public BezierBy {
public:
  static BezierTo* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierTo* clone() const override;

protected:
  BezierConfig _absolute;
};

class FadeTo : public ActionInterval {
public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;

protected:
  bool initWithDuration(float duration, uint8_t opacity);
  uint8_t _to = 255;
  uint8_t _from = 255;
};

class FadeIn : public FadeTo {
public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

class ScaleTo : public ActionInterval {
public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;

protected:
  bool initWithDuration(float duration, float scaleX, float scaleY);
  float _endX = 1, _endY = 1;
  float _startX = 1, _startY = 1;
};

class ScaleBy : public ScaleTo {
public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;

protected:
  float _byX = 1, _byY = 1;
};

// Rotates to an absolute angle (degrees, clockwise) by the shorter way round.
class RotateTo : public ActionInterval {
public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;

protected:
  bool initWithDuration(float duration, float degrees);
  float _to = 0;
  float _start = 0;
  float _diff = 0;
};

class RotateBy : public ActionInterval {
public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

protected:
  bool initWithDuration(float duration, float degrees);
  float _by = 0;
  float _start = 0;
};

class DelayTime : public ActionInterval {
public:
  static DelayTime* create(float duration);
  void update(float t) override;
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
};

// Toggles visibility `blinks` times over the duration; the original visibility is restored at the end
// (and when stopped early).
class Blink : public ActionInterval {
public:
  static Blink* create(float duration, int blinks);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Blink* clone() const override;

protected:
  bool initWithDuration(float duration, int blinks);
  int _times = 1;
  bool _originalVisible = true;
};

// Runs actions one after another. Leftover time at the end of one is given to the next in the same frame, so
// two 0.5 s moves end at 1.0 s exactly. Instant actions in the list run in order as the time passes them.
class Sequence : public ActionInterval {
public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  ~Sequence() override;

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Sequence* clone() const override;

  const std::vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  // Advances the current child by dt, moving on to later children with the leftover.
  void advance(double dt);

  std::vector<FiniteTimeAction*> _actions;  // retained
  size_t _current = 0;
  bool _currentStarted = false;
  // Time handed to the children so far.
  double _consumed = 0;
};

// Runs actions together; its duration is the longest of theirs.
class Spawn : public ActionInterval {
public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Spawn* clone() const override;

protected:
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  std::vector<FiniteTimeAction*> _actions;
  std::vector<bool> _finished;
};

// Runs an action `times` times (at least once), restarting it with the leftover time.
class Repeat : public ActionInterval {
public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* clone() const override;

  FiniteTimeAction* getInnerAction() const { return _inner; }
  unsigned getTimesDone() const { return _timesDone; }

protected:
  bool initWithAction(FiniteTimeAction* action, unsigned times);
  FiniteTimeAction* _inner = nullptr;  // retained
  unsigned _times = 1;
  unsigned _timesDone = 0;
  bool _innerStarted = false;
  double _consumed = 0;
};

// Restarts an interval action for ever, carrying leftover time into the next round.
class RepeatForever : public ActionInterval {
public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;
  RepeatForever* clone() const override;

  ActionInterval* getInnerAction() const { return _inner; }

protected:
  bool initWithAction(ActionInterval* action);
  ActionInterval* _inner = nullptr;
};

// Plays an Animation: calls target->setAnimationFrame(frame) as each frame begins, for every loop.
class Animate : public ActionInterval {
public:
  static Animate* create(Animation* animation);
  ~Animate() override;

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Animate* clone() const override;

  Animation* getAnimation() const { return _animation; }
  // Index of the frame shown last (-1 before the first).
  int getCurrentFrameIndex() const { return _currentFrame; }

protected:
  bool initWithAnimation(Animation* animation);

  Animation* _animation = nullptr;
  // Start time of each frame of one loop, as a fraction of one loop.
  std::vector<double> _splitTimes;
  int _currentFrame = -1;
  unsigned _executedLoops = 0;
};

}  // namespace engine

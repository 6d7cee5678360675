#pragma once
// Scene transitions. A transition is itself the running scene while it plays: it keeps the outgoing scene and
// the incoming one alive and draws both. Touch input is off (the EventDispatcher is disabled) until it ends.
// At the end it replaces itself with the incoming scene; the incoming scene's onEnterTransitionDidFinish()
// comes then, not at its onEnter().

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
  static TransitionScene* create(float duration, Scene* incoming);
  ~TransitionScene() override;

  Scene* getInScene() const { return _inScene; }
  Scene* getOutScene() const { return _outScene; }
  float getDuration() const { return _duration; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

  // Ends the transition: hands the window to the incoming scene. Called by the transition's own action.
  void finish();

protected:
  TransitionScene() = default;
  virtual bool initWithDuration(float duration, Scene* incoming);
  // Starts the movement of the scenes; the base waits for the duration and then finishes.
  virtual void startTransition();
  // The incoming scene is drawn above the outgoing one by default.
  bool _inSceneOnTop = true;

  Scene* _inScene = nullptr;   // retained
  Scene* _outScene = nullptr;  // retained
  float _duration = 0;
  bool _finished = false;
  bool _dispatcherWasEnabled = true;
};

// The incoming scene slides in from the right edge ((winWidth, 0) to (0, 0)); the outgoing scene stays put.
class TransitionSlideInR : public TransitionScene {
public:
  static TransitionSlideInR* create(float duration, Scene* incoming);

protected:
  TransitionSlideInR() = default;
  void startTransition() override;
};

}  // namespace engine

#pragma once
// The Director runs the game loop: one mainLoop(dt) call per frame does, in order,
//   1. the tasks queued with Scheduler::runOnMainThread,
//   2. the scheduler, then the action manager,
//   3. the input queued by the platform (touches and keys),
//   4. a pending scene change, then drawing (renderer->beginFrame, the running scene's visit, endFrame),
//   5. the autorelease pool, and counts the frame.
// While the animation is stopped mainLoop does nothing of the game: only a stopped-loop screen, when one is shown,
// takes the queued input and steps and draws itself (see StoppedLoopScreen).

#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/event/EventKeyboard.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/GLView.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Node;

class Director {
public:
  enum class TouchPhase { Began, Moved, Ended, Cancelled };

  // A screen of the platform's own that covers the whole window while the game's frame loop is stopped: on the
  // desktop, the stand-in of a full-screen ad, which on a device is another activity drawn while the game's loop
  // is paused. While one is set and the loop is stopped, each mainLoop hands it the queued input (none of it
  // reaches the game, later), steps it and draws its content alone; the game's queued tasks, scheduler, actions,
  // scene changes, frame count and time do not move. A running loop ignores it.
  class StoppedLoopScreen {
  public:
    virtual ~StoppedLoopScreen() = default;
    virtual void onTouch(TouchPhase phase, int id, const Vec2& designPoint) = 0;
    virtual void onKey(EventKeyboard::KeyCode code, bool pressed) = 0;
    virtual void step(float dt) = 0;
    // Drawn in design points, like a scene.
    virtual Node* getContent() = 0;
  };

  static Director* getInstance();
  // Ends the running scene (onExit and cleanup), releases it, the view and every service, and drains the
  // autorelease pool, so Ref::liveCount() returns to its value from before the Director existed.
  static void destroyInstance();
  // Whether an instance exists (getInstance() would not create one).
  static bool hasInstance();

  void mainLoop(float dt);
  // The same frame without drawing it (a pending scene change still takes over): benchmarks then draw the scene
  // themselves, several ways.
  void stepWithoutDrawing(float dt);
  // Does the CPU work of drawing the next frame's scene ahead (Node::prepareToDraw on every visible node: the
  // labels' text is rasterised), without running or entering anything. The loops call it while the GL surface is
  // still opening, so the first frame does not wait for it.
  void prepareFirstFrame();

  // Starts the first scene (takes effect at once). Later calls act as replaceScene().
  void runWithScene(Scene* scene);
  // The new scene takes over at the drawing step of the next mainLoop: the old one gets
  // onExitTransitionDidStart, onExit and cleanup; the new one onEnter and onEnterTransitionDidFinish.
  void replaceScene(Scene* scene);
  // The running scene (a transition while one plays).
  Scene* getRunningScene() const { return _runningScene; }
  // The scene set to take over at the next frame, or nullptr.
  Scene* getNextScene() const { return _nextScene; }

  Scheduler* getScheduler() const { return _scheduler.get(); }
  ActionManager* getActionManager() const { return _actionManager.get(); }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
  Renderer* getRenderer() const { return _renderer.get(); }
  // null restores the null renderer.
  void setRenderer(std::unique_ptr<Renderer> renderer);
  TextureCache* getTextureCache() const;

  GLView* getOpenGLView() const { return _view; }

  // Partial redraw: before each frame the damage tracker finds what changed, and when the view says how old its
  // buffer's picture is, only that is drawn again (DamageTracker.h). On by default; off draws every frame whole.
  void setPartialRedrawEnabled(bool enabled);
  bool isPartialRedrawEnabled() const { return _partialRedraw; }
  DamageTracker* getDamageTracker() { return &_damage; }
  // Draws the running scene as a frame of the game would (the damage found, then the frame), without running
  // anything.
  void drawFrame();
  // Retains the view and takes its frame size and design resolution.
  void setOpenGLView(GLView* view);

  void setFrameSize(float width, float height);
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return _designSize; }
  ResolutionPolicy getResolutionPolicy() const { return _policy; }
  // The design size covering the window.
  Size getWinSize() const { return _layout.winSize; }
  Size getVisibleSize() const { return _layout.visibleSize; }
  Vec2 getVisibleOrigin() const { return _layout.visibleOrigin; }
  Size getFrameSize() const { return _frameSize; }
  const ResolutionLayout& getResolutionLayout() const { return _layout; }

  // Input from platform backends, delivered at step 3 of the next mainLoop.
  void queueTouch(TouchPhase phase, int id, const Vec2& designPoint);
  void queueKey(EventKeyboard::KeyCode code, bool pressed);
  size_t getQueuedInputCount() const { return _input.size(); }

  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return _animationInterval; }
  void setDisplayStats(bool show) { _displayStats = show; }
  bool isDisplayStats() const { return _displayStats; }
  void stopAnimation() { _animating = false; }
  void startAnimation() { _animating = true; }
  bool isAnimating() const { return _animating; }
  // Not owned; nullptr takes it away. The owner clears it before it goes.
  void setStoppedLoopScreen(StoppedLoopScreen* screen) { _stoppedLoopScreen = screen; }
  StoppedLoopScreen* getStoppedLoopScreen() const { return _stoppedLoopScreen; }
  // Asks the loop to finish; the launcher stops when isEnded().
  void end();
  bool isEnded() const { return _ended; }
  unsigned getTotalFrames() const { return _totalFrames; }
  // Sum of the dt of processed frames.
  double getTotalTime() const { return _totalTime; }
  // dt of the last processed frame.
  float getDeltaTime() const { return _deltaTime; }

  // Performs a pending scene change now (the drawing step calls it).
  void setNextScene();

private:
  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  struct QueuedInput {
    bool isKey = false;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 point;
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    bool pressed = false;
  };

  void runFrame(float dt, bool draw);
  void deliverInput();
  void drawScene();
  // Whether a transition or a new scene makes this frame whole.
  bool _sceneChanged = true;
  void runStoppedLoopScreen(float dt);
  void updateLayout();

  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<ActionManager> _actionManager;
  std::unique_ptr<EventDispatcher> _eventDispatcher;
  std::unique_ptr<Renderer> _renderer;
  GLView* _view = nullptr;  // retained
  DamageTracker _damage;
  bool _partialRedraw = true;
  std::vector<Rect> _damageBoxes;

  Scene* _runningScene = nullptr;  // retained
  Scene* _nextScene = nullptr;     // retained

  Size _frameSize{720, 1280};
  Size _designSize{720, 1280};
  ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
  ResolutionLayout _layout;

  std::vector<QueuedInput> _input;
  std::vector<QueuedInput> _inputDelivering;

  double _animationInterval = 1.0 / 60.0;
  bool _displayStats = false;
  bool _animating = true;
  bool _ended = false;
  StoppedLoopScreen* _stoppedLoopScreen = nullptr;
  unsigned _totalFrames = 0;
  double _totalTime = 0;
  float _deltaTime = 0;
};

}  // namespace engine

/*
 * Drives a frame loop around a single Director and owns what the loop needs: services, view,
 * layout and scenes. Platform code and listeners leave their requests in _input and _nextScene,
 * and runFrame() picks them up at fixed points, so a callback cannot swap the scene or the input
 * list under code still using it. setNextScene() moves the waiting scene into the running slot and
 * passes the retain along. drawFrame() then turns _sceneChanged, the damage history and the age of
 * the view's buffer into either a partial or a whole redraw. A stopped loop branches off early to
 * runStoppedLoopScreen().
 */
#include "engine/scene/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {
Director* instance = nullptr;
}

Director* Director::getInstance() {
  if (!instance) instance = new Director();
  return instance;
}

bool Director::hasInstance() { return instance != nullptr; }

void Director::destroyInstance() {
  if (!instance) return;
  Director* director = instance;
  if (director->_runningScene) {
    // This local reference keeps the scene alive past the release() below, which gives back the
    // Director's own retain.
    RefPtr<Scene> scene(director->_runningScene);
    if (scene->isRunning()) {
      scene->onExitTransitionDidStart();
      scene->onExit();
    }
    scene->cleanup();
    director->_runningScene = nullptr;
    scene->release();
  }
  if (director->_nextScene) {
    director->_nextScene->release();
    director->_nextScene = nullptr;
  }
  if (director->_view) {
    director->_view->release();
    director->_view = nullptr;
  }
  // Releasing can free objects whose destructors unschedule or autorelease more: repeat until nothing is left.
  for (int round = 0; round < 8; ++round) {
    director->_scheduler->unscheduleAll();
    director->_actionManager->removeAllActions();
    director->_eventDispatcher->removeAllEventListeners();
    AutoreleasePool::getInstance()->clear();
    // All four counts must be zero in the same round, since clearing one service can refill
    // another. The limit of eight rounds keeps objects that go on registering from hanging the
    // teardown.
    if (director->_scheduler->getScheduledCount() == 0 && director->_actionManager->getNumberOfRunningActions() == 0 &&
        director->_eventDispatcher->getListenerCount() == 0 && AutoreleasePool::getInstance()->getObjectCount() == 0) {
      break;
    }
  }
  // Tasks still queued run while getInstance() returns this Director; the pool is cleared again
  // for whatever they autoreleased.
  director->_scheduler->runQueuedTasks();
  AutoreleasePool::getInstance()->clear();
  // Cleared before the delete, so hasInstance() is already false while the services are destroyed.
  instance = nullptr;
  delete director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _renderer(std::make_unique<NullRenderer>()) {
  updateLayout();
  // damageFor() may gather the boxes of HISTORY (4) frames, each already cut to MAX_DAMAGE_BOXES,
  // before it merges them; with this room that does not allocate.
  _damageBoxes.reserve(size_t(DamageTracker::HISTORY) * Renderer::MAX_DAMAGE_BOXES);
}

// Defined here because the header only forward-declares the service types, and unique_ptr needs
// them complete to delete them.
Director::~Director() = default;

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
  _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

// The view's three values replace any set earlier through the setters, and the layout is computed
// once after all are read. Passing null keeps the last sizes and layout.
void Director::setOpenGLView(GLView* view) {
  if (view == _view) return;
  if (view) view->retain();
  if (_view) _view->release();
  _view = view;
  if (_view) {
    _frameSize = _view->getFrameSize();
    _designSize = _view->getDesignResolutionSize();
    _policy = _view->getResolutionPolicy();
    updateLayout();
  }
}

void Director::setFrameSize(float width, float height) {
  _frameSize = Size(width, height);
  updateLayout();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) {
    log::warn("Director::setDesignResolutionSize: invalid size %.1f x %.1f", width, height);
    return;
  }
  _designSize = Size(width, height);
  _policy = policy;
  updateLayout();
}

// Must follow every change to the frame size, design size or policy. The damage tracker compares
// this layout with the last one it saw and makes the frame whole when they differ.
void Director::updateLayout() { _layout = computeResolutionLayout(_frameSize, _designSize, _policy); }

void Director::setAnimationInterval(double seconds) {
  if (seconds <= 0) {
    log::warn("Director::setAnimationInterval: interval must be positive (got %f)", seconds);
    return;
  }
  _animationInterval = seconds;
}

void Director::end() { _ended = true; }

void Director::queueTouch(TouchPhase phase, int id, const Vec2& designPoint) {
  QueuedInput input;
  input.phase = phase;
  input.id = id;
  input.point = designPoint;
  _input.push_back(input);
}

void Director::queueKey(EventKeyboard::KeyCode code, bool pressed) {
  QueuedInput input;
  input.isKey = true;
  input.key = code;
  input.pressed = pressed;
  _input.push_back(input);
}

void Director::deliverInput() {
  if (_input.empty()) return;
  // Input queued by a listener during delivery waits for the next frame.
  _inputDelivering.swap(_input);
  for (const QueuedInput& input : _inputDelivering) {
    if (input.isKey) {
      _eventDispatcher->dispatchKey(input.key, input.pressed);
      continue;
    }
    switch (input.phase) {
      case TouchPhase::Began: _eventDispatcher->dispatchTouchBegan(input.id, input.point); break;
      case TouchPhase::Moved: _eventDispatcher->dispatchTouchMoved(input.id, input.point); break;
      case TouchPhase::Ended: _eventDispatcher->dispatchTouchEnded(input.id, input.point); break;
      case TouchPhase::Cancelled: _eventDispatcher->dispatchTouchCancelled(input.id, input.point); break;
    }
  }
  // Without this the next swap would put these events back into _input, and they would be
  // delivered a second time.
  _inputDelivering.clear();
}

namespace {

void prepareTree(Node* node) {
  if (!node->isVisible()) return;
  node->prepareToDraw();
  for (Node* child : node->getChildren()) prepareTree(child);
}

}  // namespace

void Director::prepareFirstFrame() {
  // A waiting scene comes first, because it will have taken over by the time the next frame draws.
  if (Scene* scene = _nextScene ? _nextScene : _runningScene) prepareTree(scene);
}

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log::warn("Director::runWithScene: scene is null");
    return;
  }
  // runWithScene() and replaceScene() hand over to each other on opposite tests of _runningScene,
  // so the two cannot recurse endlessly.
  if (_runningScene) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
  setNextScene();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log::warn("Director::replaceScene: scene is null");
    return;
  }
  if (!_runningScene) {
    runWithScene(scene);
    return;
  }
  if (scene == _nextScene) return;
  scene->retain();
  // The last request before the drawing step wins; a scene pushed out here was only waiting, so it
  // is released without exit callbacks.
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
}

void Director::setNextScene() {
  if (!_nextScene) return;
  RefPtr<Scene> incoming(_nextScene);
  _nextScene->release();
  // Emptied before any callback runs, so a replaceScene() made from onExit() or onEnter() is kept
  // as a new request for a later frame.
  _nextScene = nullptr;
  RefPtr<Scene> old(_runningScene);
  bool incomingIsTransition = dynamic_cast<TransitionScene*>(incoming.get()) != nullptr;
  if (old && !incomingIsTransition) {
    // A transition keeps the old scene running and ends it itself.
    if (old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    old->cleanup();
  }
  // The count balances: the queue's retain was dropped above and this one replaces it, so once the
  // local reference ends, one retain remains for _runningScene. The slot is filled before
  // onEnter(), which can then already find the scene through getRunningScene().
  incoming->retain();
  if (_runningScene) _runningScene->release();
  _runningScene = incoming.get();
  // The incoming scene of a finished transition is already running.
  if (!incoming->isRunning()) {
    incoming->onEnter();
    if (!incomingIsTransition) incoming->onEnterTransitionDidFinish();
  }
}

void Director::drawScene() {
  if (_nextScene) {
    setNextScene();
    // The outgoing scene's textures go at the end of this frame, once its autoreleased objects are gone too.
    TextureCache::getInstance()->sceneSwitched();
    _sceneChanged = true;
  }
  drawFrame();
}

void Director::setPartialRedrawEnabled(bool enabled) {
  if (enabled == _partialRedraw) return;
  _partialRedraw = enabled;
  // No damage is collected while partial redraw is off, so older history would miss those frames'
  // changes.
  _damage.reset();
}

void Director::drawFrame() {
  if (!_renderer) return;
  // While a transition plays both scenes move: every frame is whole, and so is the first after it.
  const bool transition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
  const bool sceneChanged = _sceneChanged || transition;
  _sceneChanged = transition;
  bool partial = false;
  _damageBoxes.clear();
  if (_partialRedraw && _view && _view->canRedrawInPart()) {
    // Collected before the age is known, so that even a frame then drawn whole leaves its entry in
    // the history.
    _damage.collect(_runningScene, _renderer.get(), _layout, sceneChanged);
    // Age 1 needs this frame's boxes alone, age 3 the union of the newest three; age 0, or above
    // HISTORY (4), gives a whole frame.
    const int age = _view ? _view->getBufferAge() : 0;
    partial = _damage.damageFor(age, &_damageBoxes);
    // damageFor() can fail with boxes already gathered: at age 2, a whole older frame stops it
    // after the newest frame's boxes were added.
    if (!partial) _damageBoxes.clear();
  }
  if (_view) _view->setFrameDamage(_damageBoxes);
  if (partial) {
    // No box at all (nothing changed) still makes a partial frame: one empty box.
    static const Rect nothing;
    const Rect* boxes = _damageBoxes.empty() ? &nothing : _damageBoxes.data();
    _renderer->beginFrame(_layout.winSize, _layout.viewport, boxes, _damageBoxes.empty() ? 1 : _damageBoxes.size());
  } else {
    _renderer->beginFrame(_layout.winSize, _layout.viewport);
  }
  if (_runningScene) _runningScene->visit(_renderer.get(), AffineTransform::identity(), 0);
  _renderer->endFrame();
  if (_view) _view->swapBuffers();
}

void Director::runStoppedLoopScreen(float dt) {
  // The input was meant for the screen on top; what is left when it goes (the rest of the tap that closed it) is
  // dropped rather than handed to the game.
  _inputDelivering.swap(_input);
  for (const QueuedInput& input : _inputDelivering) {
    // Tested again for each event, because a handler may take the screen away; the tests of
    // _animating below likewise catch a handler or step() that restarts the loop.
    if (!_stoppedLoopScreen) break;
    if (input.isKey) _stoppedLoopScreen->onKey(input.key, input.pressed);
    else _stoppedLoopScreen->onTouch(input.phase, input.id, input.point);
  }
  _inputDelivering.clear();
  if (_stoppedLoopScreen && !_animating) _stoppedLoopScreen->step(dt);
  if (_stoppedLoopScreen && !_animating && _renderer) {
    if (Node* content = _stoppedLoopScreen->getContent()) {
      // The window no longer shows the game's last frame: the game's next frame is drawn whole.
      _damage.reset();
      _renderer->beginFrame(_layout.winSize, _layout.viewport);
      content->visit(_renderer.get(), AffineTransform::identity(), 0);
      _renderer->endFrame();
      if (_view) _view->swapBuffers();
    }
  }
  // runFrame() returns right after this call without reaching its own clear, so the screen's
  // autoreleased objects are freed here.
  AutoreleasePool::getInstance()->clear();
}

void Director::mainLoop(float dt) { runFrame(dt, true); }

void Director::stepWithoutDrawing(float dt) { runFrame(dt, false); }

void Director::runFrame(float dt, bool draw) {
  if (_ended) return;
  if (!_animating) {
    if (_stoppedLoopScreen) runStoppedLoopScreen(dt);
    return;
  }
  _deltaTime = dt;
  // Actions started by the queued tasks and the scheduled callbacks below start counting with the next frame,
  // as those started by input (delivered after the actions have run) do.
  _actionManager->beginFrame();
  _scheduler->runQueuedTasks();
  _scheduler->update(dt);
  _actionManager->update(dt);
  deliverInput();
  if (draw) {
    drawScene();
  } else if (_nextScene) {
    // Same change as in drawScene(); _sceneChanged then stays set until a later drawFrame() uses
    // it.
    setNextScene();
    TextureCache::getInstance()->sceneSwitched();
    _sceneChanged = true;
  }
  AutoreleasePool::getInstance()->clear();
  TextureCache::getInstance()->endFrame();
  ++_totalFrames;
  _totalTime += dt;
}

}  // namespace engine

#include "engine/scene/Transition.h"

#include <new>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
  auto* scene = new (std::nothrow) TransitionScene();
  if (scene && scene->initWithDuration(duration, incoming)) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
  if (!incoming) {
    log::warn("transition: the incoming scene is null");
    return false;
  }
  if (!Scene::init()) return false;
  _duration = duration < 0 ? 0 : duration;
  incoming->retain();
  _inScene = incoming;
  Scene* running = Director::getInstance()->getRunningScene();
  if (running == incoming) {
    log::warn("transition: the incoming scene is already running");
    return false;
  }
  if (running) {
    running->retain();
    _outScene = running;
  }
  return true;
}

TransitionScene::~TransitionScene() {
  if (_inScene) _inScene->release();
  if (_outScene) _outScene->release();
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  EventDispatcher* dispatcher = getEventDispatcher();
  // Over a transition that is still playing, the state to restore is the one from before that transition:
  // the dispatcher is already off because of it.
  auto* outTransition = dynamic_cast<TransitionScene*>(_outScene);
  _dispatcherWasEnabled = outTransition ? outTransition->_dispatcherWasEnabled : dispatcher->isEnabled();
  dispatcher->setEnabled(false);
  if (_outScene) _outScene->onExitTransitionDidStart();
  _inScene->onEnter();
  startTransition();
}

void TransitionScene::startTransition() {
  runAction(Sequence::create({DelayTime::create(_duration), CallFunc::create([this] { finish(); })}));
}

void TransitionScene::finish() {
  if (_finished) return;
  // A transition that another scene change has overtaken (a newer transition playing over it, or a scene
  // already asked for) leaves the window to that change; its incoming scene ends with it.
  Director* director = Director::getInstance();
  if (director->getRunningScene() != this || director->getNextScene()) return;
  _finished = true;
  // The incoming scene takes over at this frame's drawing step; the swap ends this transition (see onExit).
  Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::onExit() {
  Scene::onExit();
  if (_outScene) {
    if (_outScene->isRunning()) _outScene->onExit();
    _outScene->cleanup();
    _outScene->release();
    _outScene = nullptr;
  }
  if (_finished) {
    _inScene->onEnterTransitionDidFinish();
  } else if (_inScene->isRunning()) {
    // Replaced by another scene before the end: the incoming scene never got the window.
    _inScene->onExitTransitionDidStart();
    _inScene->onExit();
    _inScene->cleanup();
  }
  getEventDispatcher()->setEnabled(_dispatcherWasEnabled);
}

void TransitionScene::cleanup() {
  // Only the transition's own actions and schedules: the incoming scene lives on.
  Node::cleanup();
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  Scene* first = _inSceneOnTop ? _outScene : _inScene;
  Scene* second = _inSceneOnTop ? _inScene : _outScene;
  if (first) first->visit(renderer, parentTransform, parentFlags);
  if (second) second->visit(renderer, parentTransform, parentFlags);
  Scene::visit(renderer, parentTransform, parentFlags);
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* incoming) {
  auto* scene = new (std::nothrow) TransitionSlideInR();
  if (scene && scene->initWithDuration(duration, incoming)) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

void TransitionSlideInR::startTransition() {
  float width = Director::getInstance()->getWinSize().width;
  _inScene->setPosition(width, 0);
  // The move and the end run as one action so the last position lands on the frame the transition ends.
  _inScene->runAction(
      Sequence::create({MoveTo::create(_duration, Vec2(0, 0)), CallFunc::create([this] { finish(); })}));
}

}  // namespace engine

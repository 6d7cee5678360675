/*
 * Wires a scene to the application's background and foreground events, the back key and a touch
 * lock, and routes scene changes to SceneManager. init() registers listeners that call the virtual
 * handlers, so a subclass reacts by overriding those rather than by registering its own. The lock
 * is a child node whose visibility is its whole state: setSceneTouchLocked() flips it and the
 * touch listener reads it at each new touch. Subclasses must run this init() first, and cleanup()
 * and the destructor both take the listeners away again.
 */
#include "app/BaseScene.h"

#include "app/Constants.h"
#include "app/RemoveListeners.h"
#include "app/SceneManager.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "game/GiftType.h"

namespace {

constexpr int kTouchLockZOrder = 999;

}  // namespace

// Repeats the removal done in cleanup(), for a scene that is destroyed without it, such as one
// whose subclass init() failed. The listeners capture `this` and must not outlive the scene.
BaseScene::~BaseScene() { removeListeners(this); }

bool BaseScene::init() {
  if (!engine::Scene::init()) return false;
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();

  auto* background = engine::EventListenerCustom::create(
      constants::EVENT_ENTER_BACKGROUND, [this](engine::EventCustom*) { onApplicationEnterBackground(); });
  dispatcher->addEventListenerWithSceneGraphPriority(background, this);
  auto* foreground = engine::EventListenerCustom::create(
      constants::EVENT_ENTER_FOREGROUND, [this](engine::EventCustom*) { onApplicationEnterForeground(); });
  dispatcher->addEventListenerWithSceneGraphPriority(foreground, this);

  auto* keyboard = engine::EventListenerKeyboard::create();
  keyboard->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
    if (code == engine::EventKeyboard::KeyCode::KEY_BACK) onBackKeyReleased();
  };
  dispatcher->addEventListenerWithSceneGraphPriority(keyboard, this);

  touchLockLayer = engine::Node::create();
  touchLockLayer->setVisible(false);
  addChild(touchLockLayer, kTouchLockZOrder);

  auto* touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  // Claiming the touch while the marker is visible swallows it; returning false while it is hidden
  // lets the touch go on to the other listeners.
  touch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    return touchLockLayer && touchLockLayer->isVisible();
  };
  // The listener takes its priority from the marker, not the scene, so its high z-order puts it
  // ahead of siblings below it.
  dispatcher->addEventListenerWithSceneGraphPriority(touch, touchLockLayer);
  return true;
}

void BaseScene::cleanup() {
  engine::Scene::cleanup();
  removeListeners(this);
}

bool BaseScene::onApplicationEnterBackground() { return true; }

bool BaseScene::onApplicationEnterForeground() { return true; }

// The result is inverted: true from the scene manager means the key is locked, and false from here
// tells the subclass to stop.
bool BaseScene::onBackKeyReleased() { return !SceneManager::onBackKeyReleased(); }

void BaseScene::onClick(engine::Node*) {}

void BaseScene::setSceneTouchLocked(bool locked) {
  if (touchLockLayer) touchLockLayer->setVisible(locked);
}

bool BaseScene::isSceneTouchLocked() const { return touchLockLayer && touchLockLayer->isVisible(); }

// The items reach only the game scene; for other types they are ignored.
void BaseScene::replaceScene(SceneType type, const std::vector<GiftRewardItem>& items) {
  if (type == SceneType::GAME) {
    SceneManager::getInstance()->replaceGameScene(items);
  } else {
    SceneManager::getInstance()->replace(type);
  }
}

void BaseScene::replaceScene(SceneType type) { replaceScene(type, std::vector<GiftRewardItem>{}); }

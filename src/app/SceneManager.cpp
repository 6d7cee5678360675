/*
 * Funnels every scene change through the replace overload that takes a factory; the overload by
 * type and both replaceGameScene calls end there. A switch records the types, clears the gift
 * balloons, builds the scene and hands it to the director, then a short timer allows switching
 * again. The replacing flag covers that whole span, so a request made meanwhile, even from code
 * run by the factory, is dropped. The plain readers cope without an instance, while
 * setBackKeyLocked and onBackKeyReleased create one.
 */
#include "app/SceneManager.h"

#include "app/MainScene.h"
#include "app/SplashScene.h"
#include "data/QMDirector.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/schedule/Scheduler.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/GiftManager.h"
#include "game/GiftType.h"

namespace {

SceneManager* instance = nullptr;

}  // namespace

SceneManager* SceneManager::getInstance() {
  if (!instance) instance = new SceneManager();
  return instance;
}

void SceneManager::destroyInstance() {
  if (instance) instance->release();
  instance = nullptr;
}

bool SceneManager::hasInstance() { return instance != nullptr; }

SceneManager::~SceneManager() {
  // The guard timer's callback captures this object, so it must not outlive it. At shutdown the
  // director may already be gone, and it is not created again for this.
  if (engine::Director::hasInstance()) engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

engine::Scene* SceneManager::createScene(SceneType type) {
  // No default: a new scene type must be placed here, or the compiler says so.
  switch (type) {
    case SceneType::SPLASH: return SplashScene::create();
    case SceneType::MAIN: return MainScene::create();
    case SceneType::GAME: return GameScene::create();
    case SceneType::NONE: return nullptr;
  }
  return nullptr;
}

void SceneManager::replace(SceneType type, const SceneFactory& factory) {
  if (replacing) return;
  replacing = true;
  // Both types change before the factory runs, so code that builds the scene already reads the new
  // ones. With MAIN shown after SPLASH, a request for GAME reads GAME and MAIN during the build,
  // and a failed build restores MAIN and SPLASH.
  const SceneType shownType = sceneType;
  const SceneType shownPrevious = previousSceneType;
  previousSceneType = sceneType;
  sceneType = type;

  // No gift balloon survives a scene switch. The start-up makes the gift manager before the first switch.
  if (GiftManager::hasInstance()) {
    GiftManager::getInstance()->setEnabled(false);
    GiftManager::getInstance()->removeAllGiftBox();
  }

  engine::Scene* created = factory ? factory() : nullptr;
  if (!created) {
    // The running scene stays: the types go back to what is shown and switching is allowed again.
    engine::log::warn("SceneManager: the %s scene could not be created; the running scene stays", sceneTypeName(type));
    sceneType = shownType;
    previousSceneType = shownPrevious;
    replacing = false;
    return;
  }
  scene = created;

  engine::Scene* next = created;
  // When the transition cannot be made, next stays the bare scene and the switch happens without a
  // slide. The scene field holds the created scene itself either way, not the transition around
  // it.
  if (type == SceneType::GAME) {
    if (auto* transition = engine::TransitionSlideInR::create(GAME_TRANSITION_SECONDS, created)) next = transition;
  }
  auto* director = engine::Director::getInstance();
  // The first switch of the program finds no running scene to replace, so the director is started
  // with this one.
  if (director->getRunningScene()) {
    director->replaceScene(next);
  } else {
    director->runWithScene(next);
  }

  // A screen-wide touch lock left on by the previous scene is released.
  QMDirector::getInstance()->setScreenTouchLocked(false);

  director->getScheduler()->schedule([this](float) { replacing = false; }, this, 0, 0, REPLACE_GUARD_SECONDS, false,
                                     SCHEDULE_KEY_SCENE_ON_ENTER);
}

void SceneManager::replace(SceneType type) {
  replace(type, [this, type] { return createScene(type); });
}

void SceneManager::replaceGameScene(const std::vector<GiftRewardItem>& items) {
  GameManager::getInstance()->setGiftItems(items);
  replace(SceneType::GAME);
}

void SceneManager::replaceGameScene(const GiftRewardItem& item) {
  if (static_cast<int>(item.type) == -1) {
    replaceGameScene(std::vector<GiftRewardItem>{});
  } else {
    replaceGameScene(std::vector<GiftRewardItem>{item});
  }
}

bool SceneManager::onBackKeyReleased() { return getInstance()->backKeyLocked; }

void SceneManager::setBackKeyLocked(bool locked) { getInstance()->backKeyLocked = locked; }

bool SceneManager::isBackKeyLocked() { return instance && instance->backKeyLocked; }

engine::Scene* SceneManager::getScene() { return instance ? instance->scene : nullptr; }

SceneType SceneManager::getSceneType() { return instance ? instance->sceneType : SceneType::NONE; }

SceneType SceneManager::getPreviousSceneType() { return instance ? instance->previousSceneType : SceneType::NONE; }

bool SceneManager::isGameScene() { return getSceneType() == SceneType::GAME; }

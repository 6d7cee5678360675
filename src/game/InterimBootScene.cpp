/*
 * Loads the content and player data on the first entry, then switches to the game scene after a
 * short delay.
 */
#include "game/InterimBootScene.h"

#include <new>

#include "app/AppHooks.h"
#include "app/SceneManager.h"
#include "data/PatchManager.h"
#include "data/User.h"
#include "game/ContentManager.h"
#include "game/ContentResourceHelper.h"
#include "game/ResourceHelper.h"

namespace {
// Shared by all instances, so a second one, for example under the other scene type, skips the
// loading but still schedules the switch.
bool contentLoaded = false;
}

InterimBootScene* InterimBootScene::create() {
  auto* scene = new (std::nothrow) InterimBootScene();
  if (scene && scene->init()) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

void InterimBootScene::onEnter() {
  BaseScene::onEnter();
  if (!contentLoaded) {
    contentLoaded = true;
    ResourceHelper::preload();
    ContentManager::getInstance()->init();
    ContentResourceHelper::getInstance()->preload();
    User::getInstance()->init();
    PatchManager::getInstance()->patch();
  }
  scheduleOnce([](float) { SceneManager::getInstance()->replace(SceneType::GAME); }, SWITCH_DELAY_SECONDS,
               "INTERIM_BOOT_SWITCH");
}

void InterimBootScene::registerWhereMissing() {
  for (SceneType type : {SceneType::SPLASH, SceneType::MAIN}) {
    // A factory that is already set is kept, so real scenes have to register before this runs to
    // take precedence.
    if (!AppHooks::sceneFactory(type)) AppHooks::setSceneFactory(type, [] { return InterimBootScene::create(); });
  }
}

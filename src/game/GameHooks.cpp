// The gameplay subsystem's part of the shell's hooks: the game scene factory, the gift items handed to the game
// manager, the game bus in the shared listener clean-up, and the shutdown of the content and game managers.

#include "app/AppHooks.h"
#include "game/ContentManager.h"
#include "game/ContentResourceHelper.h"
#include "game/Database.h"
#include "game/GameDriver.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "popups/PopupManager.h"

void registerGameHooks() {
  AppHooks::setSceneFactory(SceneType::GAME, [] { return GameScene::create(); });
  AppHooks::setGameGiftItems = [](const std::vector<GiftRewardItem>& items) {
    GameManager::getInstance()->setGiftItems(items);
  };
  AppHooks::removeGameListeners = [](engine::Ref* object) {
    if (!GameManager::isNullInstance()) GameManager::getEventDispatcher()->removeListener(object);
  };
  AppHooks::destroyContentManager = [] {
    ContentManager::destroyInstance();
    Database::destroyInstance();
    ContentResourceHelper::destroyInstance();
  };
  AppHooks::destroyGameManager = [] { GameManager::destroyInstance(); };
  registerGameDriverExtensions();
}

void registerPopupHooks() {
  AppHooks::removePopupListeners = [](engine::Ref* object) {
    if (PopupManager::hasInstance()) PopupManager::getInstance()->removeListener(object);
  };
}

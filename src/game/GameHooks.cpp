// The gameplay subsystem's part of the shell's hooks: the game scene factory, the gift items handed to the game
// manager and the game bus in the shared listener clean-up.

#include "app/AppHooks.h"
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
}

void registerPopupHooks() {
  AppHooks::removePopupListeners = [](engine::Ref* object) {
    if (PopupManager::hasInstance()) PopupManager::getInstance()->removeListener(object);
  };
}

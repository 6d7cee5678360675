// The gift subsystem's part of the shell's hooks: start-up, the switch-off at every scene change, the shared
// listener clean-up and the shutdown.

#include "app/AppHooks.h"
#include "game/GiftManager.h"

void registerGiftHooks() {
  AppHooks::giftManagerInit = [] { GiftManager::getInstance()->init(); };
  AppHooks::disableGifts = [] {
    GiftManager::getInstance()->setEnabled(false);
    GiftManager::getInstance()->removeAllGiftBox();
  };
  AppHooks::removeGiftListeners = [](engine::Ref* object) {
    if (GiftManager::hasInstance()) GiftManager::getInstance()->removeListener(object);
  };
  AppHooks::destroyGiftManager = [] { GiftManager::destroyInstance(); };
}

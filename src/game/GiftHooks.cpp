// The gift subsystem's part of the shell's hooks: the switch-off at every scene change and the shared listener
// clean-up.

#include "app/AppHooks.h"
#include "game/GiftManager.h"

void registerGiftHooks() {
  AppHooks::disableGifts = [] {
    GiftManager::getInstance()->setEnabled(false);
    GiftManager::getInstance()->removeAllGiftBox();
  };
  AppHooks::removeGiftListeners = [](engine::Ref* object) {
    if (GiftManager::hasInstance()) GiftManager::getInstance()->removeListener(object);
  };
}

#include "app/RemoveListeners.h"

#include "app/AppHooks.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "plugins/AdsHelper.h"

void removeListeners(engine::Ref* object) {
  if (!object) return;
  if (auto* node = dynamic_cast<engine::Node*>(object)) {
    if (engine::Director::hasInstance()) {
      engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node, false);
    }
  }
  if (quelmar::AdsHelper::hasInstance()) {
    if (auto* dispatcher = quelmar::AdsHelper::getInstance()->getEventDispatcher()) dispatcher->removeListener(object);
  }
  if (AppHooks::removeGiftListeners) AppHooks::removeGiftListeners(object);
  if (AppHooks::removePopupListeners) AppHooks::removePopupListeners(object);
  if (AppHooks::removeGameListeners) AppHooks::removeGameListeners(object);
}

/*
 * Cuts one object off from the engine's dispatcher and from the game's own listener registries,
 * first checking that each singleton exists so that a late teardown creates none of them.
 */
#include "app/RemoveListeners.h"

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/GameManager.h"
#include "game/GiftManager.h"
#include "plugins/AdsHelper.h"
#include "popups/PopupManager.h"

void removeListeners(engine::Ref* object) {
  if (!object) return;
  // Engine listeners are looked up by node, so an object that is no node skips this step and still
  // leaves the other sources.
  if (auto* node = dynamic_cast<engine::Node*>(object)) {
    if (engine::Director::hasInstance()) {
      engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node, false);
    }
  }
  if (quelmar::AdsHelper::hasInstance()) {
    if (auto* dispatcher = quelmar::AdsHelper::getInstance()->getEventDispatcher()) dispatcher->removeListener(object);
  }
  if (GiftManager::hasInstance()) GiftManager::getInstance()->removeListener(object);
  if (PopupManager::hasInstance()) PopupManager::getInstance()->removeListener(object);
  // Asked without making one: a teardown after the game must not bring the game manager back.
  if (!GameManager::isNullInstance()) GameManager::getEventDispatcher()->removeListener(object);
}

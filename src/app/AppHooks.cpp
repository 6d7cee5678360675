/*
 * Stores scene factories by type and empties all the hooks together on request.
 */
#include "app/AppHooks.h"

#include <map>

namespace {

std::map<SceneType, AppHooks::SceneFactory>& factories() {
  // Built on first use, so registration does not depend on the order of static initialisation.
  static std::map<SceneType, AppHooks::SceneFactory> map;
  return map;
}

}  // namespace

namespace AppHooks {

void setSceneFactory(SceneType type, SceneFactory factory) { factories()[type] = std::move(factory); }

SceneFactory sceneFactory(SceneType type) {
  // find() keeps a lookup from adding an empty entry.
  auto it = factories().find(type);
  return it == factories().end() ? SceneFactory{} : it->second;
}

void clearAll() {
  factories().clear();
  disableGifts = {};
  setGameGiftItems = {};
  removeGiftListeners = {};
  removePopupListeners = {};
  removeGameListeners = {};
  showReviewPopup = {};
}

}  // namespace AppHooks

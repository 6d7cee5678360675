#pragma once
// Named hooks that later subsystems fill so the shell can reach them without depending on them. Each hook is
// empty until filled; a caller skips an empty hook. Every subsystem fills its hooks in its own registration
// function below, which AppDelegate calls at start-up before anything else (static initialisers of a static
// library are not linked unless referenced, so registration is explicit).

#include <functional>
#include <vector>

#include "app/SceneType.h"

namespace engine {
class Ref;
}  // namespace engine

class BaseScene;
struct GiftRewardItem;

namespace AppHooks {

// Builds an autoreleased scene of one type, or returns nullptr when it cannot.
using SceneFactory = std::function<BaseScene*()>;
void setSceneFactory(SceneType type, SceneFactory factory);
// The registered factory, or an empty function.
SceneFactory sceneFactory(SceneType type);

// Every scene switch: GiftManager::setEnabled(false) and GiftManager::removeAllGiftBox().
inline std::function<void()> disableGifts;
// replaceGameScene: GameManager::getInstance()->setGiftItems(copy of items).
inline std::function<void(const std::vector<GiftRewardItem>& items)> setGameGiftItems;

// removeListeners(object), in this order after the ads dispatcher.
inline std::function<void(engine::Ref* object)> removeGiftListeners;
inline std::function<void(engine::Ref* object)> removePopupListeners;
// Called unconditionally; the hook itself checks that a game manager exists without creating one.
inline std::function<void(engine::Ref* object)> removeGameListeners;

// User::checkReview's open step: create the review popup, add it to SceneManager::getScene() at z-order 1010
// and, when the player chooses "go", call onGo and then dismiss the popup with its exit animation.
inline std::function<void(std::function<void()> onGo)> showReviewPopup;

// Clears every hook (tests).
void clearAll();

}  // namespace AppHooks

// Registration functions, one per subsystem, defined by that subsystem and called by AppDelegate.
// src/game: scene factory GAME, setGameGiftItems, removeGameListeners.
void registerGameHooks();
// removePopupListeners (defined with the gameplay hooks in src/game/GameHooks.cpp).
void registerPopupHooks();
// src/game gifts: disableGifts, removeGiftListeners.
void registerGiftHooks();
// src/app scenes: scene factories SPLASH and MAIN, the popups PopupManager builds by type, the result popup's
// exit alert, showReviewPopup (src/app/AroundHooks.cpp).
void registerShellSceneHooks();

// Calls every registration function above that exists (AppDelegate, at start-up).
void registerAllHooks();

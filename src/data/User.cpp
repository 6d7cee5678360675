/*
 * Reads and writes the player's stage and coins directly in the key-value store, and starts the
 * review prompt. Coin changes all end in writeCoin(), which stores, flushes and then announces the
 * balance. A review runs from checkReview() through showReviewStep(), which records the time, to
 * openReviewPopup() and the installed opener, whose "go" ends in goToStore().
 */
#include "data/User.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/Constants.h"
#include "app/RemoveListeners.h"
#include "app/SceneManager.h"
#include "data/GameConfiguration.h"
#include "data/QMDirector.h"
#include "data/ReviewHelper.h"
#include "data/StoredNumber.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "plugins/AdsHelper.h"

namespace {

User* instance = nullptr;

void writeCoin(int coin) {
  auto* store = engine::KeyValueStore::getInstance();
  store->setInt(User::KEY_COIN, coin);
  store->flush();
  // Sent after the write, so a listener that calls getCoin() sees the new balance.
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(constants::EVENT_UPDATE_USER_COIN);
}

// A balance worked out in 64 bits, held to 0 … INT_MAX: a huge earn (or a spend of a negative amount) saturates
// instead of wrapping round, and an earn of a negative amount stops at an empty purse.
int clampBalance(int64_t balance) { return static_cast<int>(std::clamp<int64_t>(balance, 0, INT_MAX)); }

// The review popup's "go": never offer the prompt again and open the store page.
void goToStore() {
  // Flushed before the store page is requested, so the choice is kept even if the app does not
  // come back.
  quelmar::ReviewHelper::setReviewWrite(true);
  if (auto* app = engine::Application::getInstance()) app->openURL(GameConfiguration::getInstance()->getStoreUrl());
}

// Held outside the User instance, so destroyInstance() leaves the installed opener in place.
User::ReviewPromptOpener reviewPromptOpener;

void openReviewPopup() {
  if (!reviewPromptOpener) {
    engine::log::warn("User: no review prompt is installed (startUp installs it); the review is not offered");
    return;
  }
  reviewPromptOpener(goToStore);
}

void showReviewStep() { quelmar::ReviewHelper::showReviewPopup(openReviewPopup); }

}  // namespace

User* User::getInstance() {
  if (!instance) instance = new User();
  return instance;
}

void User::destroyInstance() {
  if (!instance) return;
  // Has to happen while the object still exists; the release after it may free the object.
  removeListeners(instance);
  instance->release();
  instance = nullptr;
}

void User::init() {
  auto* ads = quelmar::AdsHelper::getInstance();
  ads->setBannerEnabled(false);
  ads->setInterstitialEnabled(false);
  quelmar::AdsHelper::hideBanner();
}

int User::getClearStage() { return engine::KeyValueStore::getInstance()->getInt(KEY_CLEAR_STAGE, 0); }

void User::setClearStage(int stage) {
  auto* store = engine::KeyValueStore::getInstance();
  if (store->getInt(KEY_CLEAR_STAGE, 0) >= stage) return;
  store->setInt(KEY_CLEAR_STAGE, stage);
  store->flush();
}

void User::resetClearStage() {
  auto* store = engine::KeyValueStore::getInstance();
  // Written directly, because setClearStage(0) would leave a higher stored stage untouched.
  store->setInt(KEY_CLEAR_STAGE, 0);
  store->flush();
}

int User::getCoin() { return stored_number::count(KEY_COIN, GameConfiguration::getInstance()->getFirstCoin()); }

void User::setCoin(int coin) { writeCoin(coin); }

void User::earnCoin(int amount) { writeCoin(clampBalance(int64_t{getCoin()} + amount)); }

bool User::spendCoin(int amount) {
  // With 30 coins, spending 30 leaves 0 and succeeds, while spending 31 gives -1 and returns false
  // with nothing written or announced.
  const int64_t left = int64_t{getCoin()} - amount;
  if (left < 0) return false;
  writeCoin(clampBalance(left));
  return true;
}

bool User::isEnoughCoin(int amount) { return getCoin() >= amount; }

void User::setReviewPromptOpener(ReviewPromptOpener opener) { reviewPromptOpener = std::move(opener); }

bool User::checkReview(float delay) {
  if (!quelmar::ReviewHelper::isReviewAlertEnabled()) return false;
  if (delay != 0) {
    // The prompt time is recorded only when the step runs, so a delayed step that gets dropped
    // does not start the lock days. The return value true therefore means the rules allowed the
    // prompt, not that it was shown.
    QMDirector::postDelayed(SceneManager::getScene(), showReviewStep, delay, true);
  } else {
    showReviewStep();
  }
  return true;
}

/*
 * Turns ad events into the unit's loading, loaded and opened flags and forwards them to the
 * current listener. The flags change before the callback runs, so it sees the new state.
 */
#include "plugins/AdUnit.h"

#include <new>

#include "app/AppDelegate.h"
#include "engine/base/RefPtr.h"
#include "library/Log.h"

namespace quelmar {

AdUnit* AdUnit::create(AdType type, const std::string& unitId) {
  auto* unit = new (std::nothrow) AdUnit(type, unitId);
  if (unit) unit->autorelease();
  return unit;
}

void AdUnit::setListener(AdListener* l) { listener = l; }

void AdUnit::onAdLoaded() {
  Log::i("%s onAdLoaded", getAdTypeName(type));
  loading = false;
  loaded = true;
  // The local reference keeps the listener alive during its callback, even if that calls
  // setListener().
  engine::RefPtr<AdListener> l = listener;
  if (l && l->onAdLoaded) l->onAdLoaded();
}

void AdUnit::onAdFailedToLoad(int errorCode) {
  Log::i("%s onAdFailedToLoad errorCode: %d", getAdTypeName(type), errorCode);
  loading = false;
  loaded = false;
  engine::RefPtr<AdListener> l = listener;
  if (l && l->onAdFailedToLoad) l->onAdFailedToLoad(errorCode);
}

void AdUnit::onAdOpened() {
  Log::i("%s onAdOpened", getAdTypeName(type));
  opened = true;
  engine::RefPtr<AdListener> l = listener;
  if (l && l->onAdOpened) l->onAdOpened();
  // The listener hears of the opening before the application goes to the background; onAdClosed()
  // brings it back first and then calls the listener.
  AppDelegate::enterBackground();
}

void AdUnit::onAdClosed() {
  Log::i("%s onAdClosed", getAdTypeName(type));
  loaded = false;
  opened = false;
  AppDelegate::enterForeground();
  engine::RefPtr<AdListener> l = listener;
  if (l && l->onAdClosed) l->onAdClosed();
}

void AdUnit::onRewarded(const std::string& rewardType, int amount) {
  Log::i("%s onRewarded rewardType: %s, amount: %d", getAdTypeName(type), rewardType.c_str(), amount);
  engine::RefPtr<AdListener> l = listener;
  // Null for no listener or one of another kind; the reward is then only logged.
  auto* rewarded = dynamic_cast<RewardedVideoAdListener*>(l.get());
  if (rewarded && rewarded->onRewarded) rewarded->onRewarded(rewardType, amount);
}

}  // namespace quelmar

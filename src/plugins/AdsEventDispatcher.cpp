/*
 * Keeps the registered ad listeners and passes ad events on to them. A dispatch call only queues a
 * task; when the main thread runs it, deliver copies the matching listeners out of the list and
 * calls their callbacks. Working on a copy lets callbacks add or remove listeners during the loop.
 * After a failed or closed event the copy also serves as the list of listeners to drop, except
 * those marked forever. Rewards take their own path through deliverReward, which removes nothing.
 */
#include "plugins/AdsEventDispatcher.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/schedule/Scheduler.h"

namespace quelmar {

namespace {

using Snapshot = std::vector<engine::RefPtr<AdListener>>;

void queue(std::function<void()> task) {
  engine::Director::getInstance()->getScheduler()->runOnMainThread(std::move(task));
}

}  // namespace

AdsEventDispatcher::~AdsEventDispatcher() {
  *alive = false;
  listeners.clear();
}

bool AdsEventDispatcher::contains(const AdListener* listener) const {
  return std::any_of(listeners.begin(), listeners.end(), [listener](const auto& l) { return l.get() == listener; });
}

void AdsEventDispatcher::addListener(AdListener* listener) {
  if (!listener || contains(listener)) return;
  listeners.emplace_back(listener);
}

void AdsEventDispatcher::addListener(AdType type, AdListener* listener) {
  if (!listener) return;
  listener->setType(type);
  addListener(listener);
}

void AdsEventDispatcher::removeListener(AdListener* listener) {
  if (!listener) return;
  auto it = std::find_if(listeners.begin(), listeners.end(), [listener](const auto& l) { return l.get() == listener; });
  if (it == listeners.end()) return;
  // Keep the listener alive until it is out of the list: erasing may release the last reference.
  engine::RefPtr<AdListener> keep = *it;
  listeners.erase(it);
}

void AdsEventDispatcher::removeListener(engine::Ref* owner) {
  if (!owner) return;
  // Removal changes the list, so the loop walks a copy. The AdListener pointer passed below picks
  // the other overload.
  const Snapshot copy = listeners;
  for (const auto& listener : copy) {
    if (listener->getTarget() == owner) removeListener(listener.get());
  }
}

void AdsEventDispatcher::removeListeners(const std::vector<AdListener*>& list, bool checkForever) {
  for (AdListener* listener : list) {
    if (!listener) continue;
    if (checkForever && listener->isForever()) continue;
    removeListener(listener);
  }
}

void AdsEventDispatcher::removeListeners(const std::vector<engine::RefPtr<AdListener>>& list, bool checkForever) {
  std::vector<AdListener*> raw;
  raw.reserve(list.size());
  // Collecting the pointers first means the list may be the dispatcher's own, as getListeners
  // returns it: erasing then does not disturb the loop.
  for (const auto& listener : list) raw.push_back(listener.get());
  removeListeners(raw, checkForever);
}

void AdsEventDispatcher::dispatchLoadedEvent(AdType type) {
  // Listeners are matched when the task runs, so one added after this call but before then still
  // gets the event.
  std::weak_ptr<bool> guard = alive;
  queue([this, guard, type] {
    if (auto a = guard.lock(); a && *a) deliver(Event::LOADED, type, 0);
  });
}

void AdsEventDispatcher::dispatchFailedToLoadEvent(AdType type, int errorCode) {
  std::weak_ptr<bool> guard = alive;
  queue([this, guard, type, errorCode] {
    if (auto a = guard.lock(); a && *a) deliver(Event::FAILED, type, errorCode);
  });
}

void AdsEventDispatcher::dispatchOpenedEvent(AdType type) {
  std::weak_ptr<bool> guard = alive;
  queue([this, guard, type] {
    if (auto a = guard.lock(); a && *a) deliver(Event::OPENED, type, 0);
  });
}

void AdsEventDispatcher::dispatchClosedEvent(AdType type) {
  std::weak_ptr<bool> guard = alive;
  queue([this, guard, type] {
    if (auto a = guard.lock(); a && *a) deliver(Event::CLOSED, type, 0);
  });
}

void AdsEventDispatcher::dispatchRewardedEvent(const std::string& rewardType, int amount) {
  std::weak_ptr<bool> guard = alive;
  // Captures the reward type by value, since the caller's string may be gone when the task runs.
  queue([this, guard, rewardType, amount] {
    if (auto a = guard.lock(); a && *a) deliverReward(rewardType, amount);
  });
}

void AdsEventDispatcher::deliver(Event event, AdType type, int errorCode) {
  Snapshot snapshot;
  for (const auto& listener : listeners) {
    if (listener->getType() != type) continue;
    // Loaded and opened events only reach listeners with the matching callback.
    if (event == Event::LOADED && !listener->onAdLoaded) continue;
    if (event == Event::OPENED && !listener->onAdOpened) continue;
    snapshot.push_back(listener);
  }
  // The dispatcher may be deleted by a callback (the helper destroyed); stop touching it then.
  std::weak_ptr<bool> guard = alive;
  for (const auto& listener : snapshot) {
    switch (event) {
      case Event::LOADED:
        // Tested again because an earlier callback may have cleared this one since the snapshot
        // was taken.
        if (listener->onAdLoaded) listener->onAdLoaded();
        break;
      case Event::FAILED:
        if (listener->onAdFailedToLoad) listener->onAdFailedToLoad(errorCode);
        break;
      case Event::OPENED:
        if (listener->onAdOpened) listener->onAdOpened();
        break;
      case Event::CLOSED:
        if (listener->onAdClosed) listener->onAdClosed();
        break;
    }
    if (guard.expired()) return;
  }
  // Uses the snapshot, not the list, so a listener first added by one of these callbacks stays for
  // the next event. One-shot listeners without a failed or closed callback are in the snapshot
  // too, and so are dropped as well.
  if (event == Event::FAILED || event == Event::CLOSED) removeListeners(snapshot, true);
}

void AdsEventDispatcher::deliverReward(const std::string& rewardType, int amount) {
  std::vector<engine::RefPtr<RewardedVideoAdListener>> snapshot;
  for (const auto& listener : listeners) {
    // Chosen by class, not by type: a plain AdListener of type REWARDED_VIDEO gets no reward.
    if (auto* rewarded = dynamic_cast<RewardedVideoAdListener*>(listener.get())) snapshot.emplace_back(rewarded);
  }
  for (const auto& listener : snapshot) {
    // Set before the callback, and also when there is none, so the flag already tells of the
    // reward when onRewarded runs.
    listener->setRewarded(true);
    if (listener->onRewarded) listener->onRewarded(rewardType, amount);
  }
}

}  // namespace quelmar

#pragma once
// One ordered list of ad listeners (each retained, none twice). Events are queued on the engine's
// run-on-main-thread queue and delivered over a retained snapshot; one-shot listeners of a type are removed
// after a failed or closed event of that type.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "plugins/AdListener.h"

namespace quelmar {

class AdsEventDispatcher {
public:
  AdsEventDispatcher() = default;
  ~AdsEventDispatcher();
  AdsEventDispatcher(const AdsEventDispatcher&) = delete;
  AdsEventDispatcher& operator=(const AdsEventDispatcher&) = delete;

  void addListener(AdListener* listener);
  // Sets the type (also of a listener already in the list), then adds it.
  void addListener(AdType type, AdListener* listener);
  void removeListener(AdListener* listener);
  // Every listener whose target is the owner.
  void removeListener(engine::Ref* owner);
  // Each listener of the list that is registered; with checkForever, `forever` listeners are kept.
  void removeListeners(const std::vector<AdListener*>& list, bool checkForever);
  void removeListeners(const std::vector<engine::RefPtr<AdListener>>& list, bool checkForever);

  // Any thread: each only queues a task.
  void dispatchLoadedEvent(AdType type);
  void dispatchFailedToLoadEvent(AdType type, int errorCode);
  void dispatchOpenedEvent(AdType type);
  void dispatchClosedEvent(AdType type);
  void dispatchRewardedEvent(const std::string& rewardType, int amount);

  const std::vector<engine::RefPtr<AdListener>>& getListeners() const { return listeners; }
  bool contains(const AdListener* listener) const;

private:
  enum class Event { LOADED, FAILED, OPENED, CLOSED };
  void deliver(Event event, AdType type, int errorCode);
  void deliverReward(const std::string& rewardType, int amount);

  std::vector<engine::RefPtr<AdListener>> listeners;
  // Queued tasks check this so a task queued before the dispatcher was deleted does nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace quelmar

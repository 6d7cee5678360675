#pragma once
// Listener records of ad events. A listener has a type (which events reach it), an owner for bulk removal and
// a `forever` flag that keeps it after a failed or closed event.

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "plugins/AdType.h"

namespace quelmar {

class AdListener : public engine::Ref {
public:
  static AdListener* create(AdType type);

  std::function<void()> onAdLoaded;
  std::function<void(int errorCode)> onAdFailedToLoad;
  std::function<void()> onAdOpened;
  std::function<void()> onAdClosed;

  virtual AdType getType() const { return type; }
  virtual void setType(AdType t) { type = t; }
  // The owner is not retained.
  virtual engine::Ref* getTarget() const { return target; }
  virtual void setTarget(engine::Ref* owner) { target = owner; }
  virtual bool isForever() const { return forever; }
  virtual void setForever(bool f) { forever = f; }

  explicit AdListener(AdType type) : type(type) {}

protected:
  ~AdListener() override = default;

private:
  AdType type;
  engine::Ref* target = nullptr;
  bool forever = false;
};

class RewardedVideoAdListener : public AdListener {
public:
  RewardedVideoAdListener() : AdListener(AdType::REWARDED_VIDEO) {}
  static RewardedVideoAdListener* create();

  std::function<void(const std::string& rewardType, int amount)> onRewarded;

  // Set when a reward has been dispatched to this listener; the dispatcher never clears it.
  virtual bool isRewarded() const { return rewarded; }
  virtual void setRewarded(bool r) { rewarded = r; }

protected:
  ~RewardedVideoAdListener() override = default;

private:
  bool rewarded = false;
};

}  // namespace quelmar

#pragma once
// A record of gift callbacks bound to an owner, so that everything an owner registered can be removed at once.

#include <functional>

#include "engine/base/Ref.h"
#include "game/GiftType.h"

class GiftListener : public engine::Ref {
public:
  static GiftListener* create();

  std::function<void(GiftType type)> onClickBox;
  std::function<void(const GiftRewardItem& item)> onGiftRewarded;

  engine::Ref* getTarget() const { return target; }
  void setTarget(engine::Ref* owner) { target = owner; }

protected:
  GiftListener() = default;
  ~GiftListener() override = default;

private:
  engine::Ref* target = nullptr;  // not retained
};

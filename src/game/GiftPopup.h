#pragma once
// The boost offer: a panel with a title, the reward amount in large yellow digits and a pulsing boost button that
// starts the rewarded video. A tap outside the panel or the back key closes it.

#include <functional>

#include "game/GiftType.h"
#include "popups/BasePopup.h"

namespace engine {
class Sprite;
}

class GiftPopup : public BasePopup {
public:
  using GetListener = std::function<void(engine::Node* popup)>;

  static constexpr float ACTION_SECONDS = 0.25f;
  static constexpr int TAG_AMOUNT = 1;
  static constexpr int TAG_BOOST = 2;

  static GiftPopup* create(const GiftRewardItem& item);
  virtual bool init(const GiftRewardItem& item);
  void initBackgroundView() override;
  void initContentView() override;
  bool onBackKeyReleased() override;
  void runEnterAction(const Callback& callback) override;
  void runExitAction(const Callback& callback) override;
  using BasePopup::runEnterAction;
  using BasePopup::runExitAction;
  void onEnterActionFinished() override;

  const GiftRewardItem& getGiftRewardItem() const { return giftRewardItem; }
  GetListener getOnGetListener() const { return onGetListener; }
  void setOnGetListener(const GetListener& listener) { onGetListener = listener; }
  engine::Sprite* getPanel() const { return panel; }

protected:
  GiftPopup() : BasePopup(PopupType::GIFT) {}
  ~GiftPopup() override = default;

private:
  void buildPanel();

  GiftRewardItem giftRewardItem;
  GetListener onGetListener;
  engine::Sprite* panel = nullptr;  // in the content view
};

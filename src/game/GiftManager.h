#pragma once
// The gift offer: a balloon that floats across the screen; tapping it opens a popup offering a boost for watching
// a rewarded video; once the video was watched to the end the reward goes to the gift listeners. Nothing in the
// game launches a balloon (checkGift is not called), but the flags follow every balloon, popup and video.

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "game/GiftListener.h"
#include "game/GiftType.h"

class GiftBox;

class GiftManager : public engine::Ref {
public:
  class Gift : public engine::Ref {
  public:
    static Gift* create();
    bool enabled = false;
    // False while a balloon or the popup is up and while a rewarded video is showing.
    bool checkEnabled = true;
    engine::RefPtr<GiftBox> giftBox;

  protected:
    Gift() = default;
    ~Gift() override = default;
  };

  static constexpr const char* SCHEDULE_KEY_CHECK_ENABLED = "GIFI_MGR_SCHEDULER_GIFT_CHECK_ENABLED";
  static constexpr float CHECK_ENABLED_DELAY_SECONDS = 2.5f;
  static constexpr float REWARD_DELAY_SECONDS = 0.4f;
  static constexpr float LOADING_BAR_DELAY_SECONDS = 0.1f;
  static constexpr float BOX_START_DELAY_SECONDS = 0.5f;
  static constexpr int Z_GIFT_BOX = 1000;
  static constexpr int Z_GIFT_POPUP = 1020;
  static constexpr int Z_LOADING_BAR = 2147483647;
  static constexpr int MIN_BEST_SCORE = 100;

  static GiftManager* getInstance();
  static void destroyInstance();
  static bool hasInstance();

  // Registers the ad listener and the popup listener.
  void init();

  void setEnabled(bool enabled);
  void setEnabled(GiftType type, bool enabled);
  void setCheckEnabled(bool enabled);
  void setCheckEnabled(GiftType type, bool enabled);
  Gift* getGift(GiftType type) const;

  bool addGiftBox(GiftType type);
  bool removeGiftBox(GiftType type);
  void removeAllGiftBox();
  void checkGift(GiftType type);
  void showPopup(GiftType type);

  void onClickBox(GiftType type);
  void onGiftRewarded(const GiftRewardItem& item);

  void addListener(GiftListener* listener);
  void removeListener(GiftListener* listener);
  void removeListener(engine::Ref* target);
  const std::vector<engine::RefPtr<GiftListener>>& getListeners() const { return listeners; }

  float getCheckInterval() const { return checkInterval; }
  void setCheckInterval(float interval) { checkInterval = interval; }

  // The boost for a best score: 200 up to 399, then 52 % rounded down to tens, at most 1000.
  static int boostAmount(int bestScore);

private:
  GiftManager();
  ~GiftManager() override;

  float checkInterval = 0.5f;
  std::map<GiftType, engine::RefPtr<Gift>> gifts;
  std::vector<engine::RefPtr<GiftListener>> listeners;
};

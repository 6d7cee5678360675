#pragma once
// The desktop stand-in for the Java AdsManager: a simulated ad network with a banner, an interstitial and a
// rewarded video, reporting through the same native callbacks as the Java part (invokeNativeCallback on
// "com/quelmar/plugins/ads/AdsManager").
//
// Loading: initAd starts loading every unit; a load completes LOAD_SECONDS after it is requested, counted by the
// Director's scheduler (so headless runs are deterministic), and reports nativeXOnAdLoaded. With the launch
// option --no-ads every load reports nativeXOnAdFailedToLoad(ERROR_NO_FILL) instead.
//
// Showing: a loaded interstitial or rewarded video shows a screen of its own over the whole window (a panel in the
// game's style, images/host/, with its words in English or Korean) and reports
// nativeXOnAdOpened. The rewarded video counts down from 5 s; closing it after the countdown reports
// nativeRewardedVideoOnRewarded(REWARD_TYPE, REWARD_AMOUNT) and then nativeRewardedVideoOnAdClosed, closing it
// early reports only the close. The close button is shown from the start, at the top-right corner of the visible
// area, CLOSE_INSET points in from both edges (closeButtonPosition()); the back key closes it too. A shown unit
// must load again.
// As on a device, where the ad is another activity and the game's loop is paused under it, the game's frame loop
// stays stopped while the ad shows (the game's opened handling stops it; if it is still running after "opened",
// the host stops it and starts it again at the close). The ad's screen is a Director stopped-loop screen: it takes
// all input, counts down and draws itself while the game's timers, actions and frame count hold. A
// background/foreground cycle while it shows holds the countdown while the application is away; the loop stays
// stopped on return, as the game's foreground handling leaves it while a full-screen ad is open.
// The banner loads like the others, draws nothing and reports nothing when shown or hidden (opened and closed
// would mean a tap on it); it stays loaded once shown.
//
// Headless dump: "ads": {"showing": bool, "countdown": seconds left (0 when none)}.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"

namespace engine::java::host {

class AdsHost : private Director::StoppedLoopScreen {
public:
  enum class Unit { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

  static constexpr float LOAD_SECONDS = 1.0f;
  static constexpr float REWARD_SECONDS = 5.0f;
  static constexpr float CLOSE_INSET = 60.0f;
  static constexpr float COUNTDOWN_FONT_SIZE = 96.0f;
  // The ad's panel (centred PANEL_RISE above the visible centre), the words in it and their widest line.
  static constexpr float PANEL_RISE = 20.0f;
  static constexpr float PANEL_HEIGHT = 540.0f;
  static constexpr float COUNTDOWN_RISE = -10.0f;
  static constexpr float HINT_RISE = -150.0f;
  static constexpr float HINT_FONT_SIZE = 28.0f;
  static constexpr float TEXT_WIDTH = 500.0f;
  static constexpr float RIBBON_TEXT_WIDTH = 360.0f;
  static constexpr int ERROR_NO_FILL = 3;
  static constexpr const char* REWARD_TYPE = "reward";
  static constexpr int REWARD_AMOUNT = 1;
  static constexpr float BANNER_WIDTH = 320.0f;  // pixels
  static constexpr float BANNER_HEIGHT = 50.0f;

  static AdsHost* getInstance();
  static void destroyInstance();

  void initAd(const std::string& appId, const std::string& bannerUnitId, const std::string& interstitialUnitId,
              const std::string& rewardedVideoUnitId);
  // True when a load was started (false while one is under way or the unit is already loaded).
  bool load(Unit unit);
  void show(Unit unit);
  void hideBanner();
  float getBannerWidth() const { return BANNER_WIDTH; }
  float getBannerHeight() const { return BANNER_HEIGHT; }

  bool isLoaded(Unit unit) const { return _units[int(unit)].loaded; }
  bool isLoading(Unit unit) const { return _units[int(unit)].loading; }
  bool isShowing() const { return _screen.get() != nullptr; }
  bool isBannerShown() const { return _bannerShown; }
  // Seconds left before the reward is earned; 0 when no rewarded video shows.
  float getCountdown() const;
  // What the overlay's close button does.
  void closeOverlay();
  static Vec2 closeButtonPosition();
  static constexpr float CLOSE_SIZE = 80.0f;

private:
  struct UnitState {
    std::string id;
    bool loading = false;
    bool loaded = false;
  };

  AdsHost();
  ~AdsHost() override;
  void finishLoad(Unit unit);
  void report(Unit unit, const std::string& event, int errorCode = -1);
  std::string hintText() const;

  // The ad's own screen over the stopped loop.
  void onTouch(Director::TouchPhase phase, int id, const Vec2& designPoint) override;
  void onKey(EventKeyboard::KeyCode code, bool pressed) override;
  void step(float dt) override;
  Node* getContent() override { return _screen.get(); }

  UnitState _units[3];
  bool _bannerShown = false;
  RefPtr<Node> _screen;
  RefPtr<Label> _countdownLabel;
  RefPtr<Label> _hintLabel;
  Unit _showingUnit = Unit::Interstitial;
  float _elapsed = 0;
  bool _away = false;         // the application is in the background: the countdown holds
  bool _stoppedLoop = false;  // the host stopped the loop the game left running, and starts it at the close
  int _pressedFinger = -1;    // the finger that went down on the close button
  int _backgroundObserver = 0;
  int _foregroundObserver = 0;
};

}  // namespace engine::java::host

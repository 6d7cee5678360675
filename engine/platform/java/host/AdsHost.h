#pragma once
// The desktop stand-in for the Java AdsManager: a simulated ad network with a banner, an interstitial and a
// rewarded video, reporting through the same native callbacks as the Java part (invokeNativeCallback on
// "com/quelmar/plugins/ads/AdsManager").
//
// Loading: initAd starts loading every unit; a load completes kLoadSeconds after it is requested, counted by the
// Director's scheduler (so headless runs are deterministic), and reports nativeXOnAdLoaded. With the launch
// option --no-ads every load reports nativeXOnAdFailedToLoad(kErrorNoFill) instead.
//
// Showing: a loaded interstitial or rewarded video shows a full-window overlay above the running scene and
// reports nativeXOnAdOpened. The rewarded video counts down from 5 s; closing it after the countdown reports
// nativeRewardedVideoOnRewarded(kRewardType, kRewardAmount) and then nativeRewardedVideoOnAdClosed, closing it
// early reports only the close. The close button is shown from the start, at the top-right corner of the visible
// area, kCloseInset points in from both edges (closeButtonPosition()); the back key closes it too and reaches
// nothing below. A shown unit must load again.
// The opened callback makes the game run its background handling, which stops the frame loop; the overlay is
// drawn by that same loop on the desktop, so the host runs the loop while the ad shows and stops it again just
// before reporting "closed", whose foreground handling then restarts it as it would after a real ad.
// A background/foreground cycle while the ad shows stops the loop again, and the game's foreground handling leaves
// it stopped while a full-screen ad is open; the host hears the foreground moment after the game and restarts the
// loop, so the overlay keeps counting and can be closed.
// The banner loads like the others, draws nothing and reports nothing when shown or hidden (opened and closed
// would mean a tap on it); it stays loaded once shown.
//
// Headless dump: "ads": {"showing": bool, "countdown": seconds left (0 when none)}.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Label.h"
#include "engine/platform/java/host/HostOverlay.h"

namespace engine::java::host {

class AdsHost {
public:
  enum class Unit { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

  static constexpr float kLoadSeconds = 1.0f;
  static constexpr float kRewardSeconds = 5.0f;
  static constexpr float kCloseInset = 60.0f;
  static constexpr float kCountdownFontSize = 96.0f;
  static constexpr int kErrorNoFill = 3;
  static constexpr const char* kRewardType = "reward";
  static constexpr int kRewardAmount = 1;
  static constexpr float kBannerWidth = 320.0f;   // pixels
  static constexpr float kBannerHeight = 50.0f;

  static AdsHost* getInstance();
  static void destroyInstance();

  void initAd(const std::string& appId, const std::string& bannerUnitId, const std::string& interstitialUnitId,
              const std::string& rewardedVideoUnitId);
  // True when a load was started (false while one is under way or the unit is already loaded).
  bool load(Unit unit);
  void show(Unit unit);
  void hideBanner();
  float getBannerWidth() const { return kBannerWidth; }
  float getBannerHeight() const { return kBannerHeight; }

  bool isLoaded(Unit unit) const { return _units[int(unit)].loaded; }
  bool isLoading(Unit unit) const { return _units[int(unit)].loading; }
  bool isShowing() const { return _overlay.get() != nullptr; }
  bool isBannerShown() const { return _bannerShown; }
  // Seconds left before the reward is earned; 0 when no rewarded video shows.
  float getCountdown() const;
  // What the overlay's close button does.
  void closeOverlay();
  static Vec2 closeButtonPosition();

private:
  struct UnitState {
    std::string id;
    bool loading = false;
    bool loaded = false;
  };

  AdsHost();
  ~AdsHost();
  void returnToForeground();
  void finishLoad(Unit unit);
  void report(Unit unit, const std::string& event, int errorCode = -1);

  UnitState _units[3];
  bool _bannerShown = false;
  RefPtr<OverlayLayer> _overlay;
  RefPtr<Label> _countdownLabel;
  Unit _showingUnit = Unit::Interstitial;
  float _elapsed = 0;
  bool _resumedLoop = false;  // the host restarted the loop that "opened" stopped
  int _foregroundObserver = 0;
};

}  // namespace engine::java::host

#include "engine/platform/java/host/AdsHost.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/scene/Director.h"
#include "engine/schedule/Scheduler.h"

namespace engine::java::host {

namespace {

constexpr const char* kJavaClass = "com/quelmar/plugins/ads/AdsManager";
const char* const kUnitNames[3] = {"Banner", "Interstitial", "RewardedVideo"};
AdsHost* s_instance = nullptr;

std::string loadKey(AdsHost::Unit unit) { return std::string("HOST_AD_LOAD_") + kUnitNames[int(unit)]; }

}  // namespace

AdsHost* AdsHost::getInstance() {
  if (!s_instance) s_instance = new AdsHost();
  return s_instance;
}

void AdsHost::destroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

AdsHost::AdsHost() {
  _foregroundObserver = Application::addForegroundObserver([this] { returnToForeground(); });
}

AdsHost::~AdsHost() {
  Application::removeForegroundObserver(_foregroundObserver);
  if (_overlay) {
    _overlay->onLeftScene = nullptr;
    _overlay->removeFromParent();
  }
  // The scheduler belongs to the Director, which may already be gone at shutdown.
  if (!Director::hasInstance()) return;
  for (int i = 0; i < 3; ++i) {
    if (_units[i].loading) Director::getInstance()->getScheduler()->unschedule(loadKey(Unit(i)), this);
  }
}

void AdsHost::report(Unit unit, const std::string& event, int errorCode) {
  std::string name = std::string("native") + kUnitNames[int(unit)] + "On" + event;
  NativeArgs args;
  if (errorCode >= 0) args.emplace_back(errorCode);
  invokeNativeCallback(kJavaClass, name, args);
}

void AdsHost::initAd(const std::string& appId, const std::string& bannerUnitId,
                     const std::string& interstitialUnitId, const std::string& rewardedVideoUnitId) {
  log::info("host ads: initialised (app %s)", appId.c_str());
  _units[0].id = bannerUnitId;
  _units[1].id = interstitialUnitId;
  _units[2].id = rewardedVideoUnitId;
  for (int i = 0; i < 3; ++i) load(Unit(i));
}

bool AdsHost::load(Unit unit) {
  UnitState& state = _units[int(unit)];
  if (state.loading || state.loaded) return false;
  state.loading = true;
  Director::getInstance()->getScheduler()->schedule([this, unit](float) { finishLoad(unit); }, this, 0, 0,
                                                    kLoadSeconds, false, loadKey(unit));
  return true;
}

void AdsHost::finishLoad(Unit unit) {
  UnitState& state = _units[int(unit)];
  state.loading = false;
  if (launchOptions().noAds) {
    report(unit, "AdFailedToLoad", kErrorNoFill);
    return;
  }
  state.loaded = true;
  report(unit, "AdLoaded");
}

void AdsHost::show(Unit unit) {
  UnitState& state = _units[int(unit)];
  if (!state.loaded) {
    log::warn("host ads: %s shown before it loaded", kUnitNames[int(unit)]);
    return;
  }
  if (unit == Unit::Banner) {
    // Opened and closed mean a tapped banner, which the game answers with its background handling; a banner
    // that merely appears reports nothing, and it stays loaded for the next show.
    _bannerShown = true;
    return;
  }
  if (isShowing()) {
    log::warn("host ads: %s asked to show over a showing ad", kUnitNames[int(unit)]);
    return;
  }
  OverlayLayer* overlay = showOverlay(Color4B(0, 0, 0, 200), "HOST_AD_OVERLAY");
  if (!overlay) return;
  // A scene replaced under the ad takes the overlay with it: the ad counts as closed then.
  overlay->onLeftScene = [this] { closeOverlay(); };
  overlay->onBack = [this] { closeOverlay(); };
  state.loaded = false;
  _overlay = overlay;
  _showingUnit = unit;
  _elapsed = 0;

  Rect area = visibleRect();
  Vec2 centre(area.size.width / 2, area.size.height / 2);
  addOverlayText(overlay, unit == Unit::RewardedVideo ? "Rewarded video" : "Advertisement", 48,
                 centre + Vec2(0, 120), overlayTextWidth());
  Vec2 closePosition = closeButtonPosition() - area.origin;
  addOverlayButton(overlay, "X", Size(80, 80), closePosition, [this] { closeOverlay(); });
  if (unit == Unit::RewardedVideo) {
    _countdownLabel = addOverlayText(overlay, "5", kCountdownFontSize, centre, overlayTextWidth());
    overlay->schedule(
        [this](float dt) {
          _elapsed += dt;
          if (!_countdownLabel) return;
          float left = getCountdown();
          const std::string text = left > 0 ? std::to_string(int(std::ceil(left - 1e-4f))) : "Reward earned";
          if (text == _countdownLabel->getString()) return;
          _countdownLabel->setString(text);
          fitTextToWidth(_countdownLabel.get(), kCountdownFontSize, overlayTextWidth());
        },
        "HOST_AD_COUNTDOWN");
  }

  report(unit, "AdOpened");
  // The game's background handling stopped the loop, but on the desktop that loop draws this overlay: run it
  // while the ad shows, and hand it back stopped before "closed" so the game's foreground handling runs.
  auto* director = Director::getInstance();
  _resumedLoop = !director->isAnimating();
  if (_resumedLoop) director->startAnimation();
}

void AdsHost::returnToForeground() {
  if (!_overlay || !Director::hasInstance()) return;
  auto* director = Director::getInstance();
  if (director->isAnimating()) return;
  // The background stopped the loop that draws the overlay; it is handed back stopped before "closed" as usual.
  director->startAnimation();
  _resumedLoop = true;
}

void AdsHost::hideBanner() { _bannerShown = false; }

float AdsHost::getCountdown() const {
  if (!_overlay || _showingUnit != Unit::RewardedVideo) return 0;
  return std::max(0.0f, kRewardSeconds - _elapsed);
}

void AdsHost::closeOverlay() {
  if (!_overlay) return;
  Unit unit = _showingUnit;
  bool earned = unit == Unit::RewardedVideo && _elapsed + 1e-4f >= kRewardSeconds;
  RefPtr<OverlayLayer> overlay = std::move(_overlay);
  _countdownLabel = nullptr;
  overlay->removeFromParent();
  if (_resumedLoop) Director::getInstance()->stopAnimation();
  _resumedLoop = false;
  if (earned) {
    invokeNativeCallback(kJavaClass, "nativeRewardedVideoOnRewarded",
                         {Value(std::string(kRewardType)), Value(kRewardAmount)});
  }
  report(unit, "AdClosed");
}

Vec2 AdsHost::closeButtonPosition() {
  Rect area = visibleRect();
  return Vec2(area.getMaxX() - kCloseInset, area.getMaxY() - kCloseInset);
}

}  // namespace engine::java::host

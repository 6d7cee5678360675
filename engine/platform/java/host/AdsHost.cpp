/*
 * Simulates ad units on the desktop and reports what happens to them through the Java bridge,
 * under the callback names of the Java class. A unit goes from load through a scheduled finishLoad
 * to the loaded state, which show requires. For a full-screen unit, show uses up that state,
 * builds the ad's screen and registers this object with the Director, which then drives it through
 * step, onTouch and onKey until closeOverlay. A non-null _screen is the sign that such an ad is
 * open, and the countdown, hint and finger state belong to that one showing.
 */
#include "engine/platform/java/host/AdsHost.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/schedule/Scheduler.h"

namespace engine::java::host {

namespace {

constexpr const char* JAVA_CLASS = "com/quelmar/plugins/ads/AdsManager";
// Indexed by the value of AdsHost::Unit, so the order must follow the enum. The words also become
// part of the callback names and the scheduler keys.
const char* const UNIT_NAMES[3] = {"Banner", "Interstitial", "RewardedVideo"};
AdsHost* instance = nullptr;

// A key per unit lets the three loads wait side by side and be cancelled separately: Unit::Banner
// gives "HOST_AD_LOAD_Banner".
std::string loadKey(AdsHost::Unit unit) { return std::string("HOST_AD_LOAD_") + UNIT_NAMES[int(unit)]; }

}  // namespace

AdsHost* AdsHost::getInstance() {
  if (!instance) instance = new AdsHost();
  return instance;
}

void AdsHost::destroyInstance() {
  delete instance;
  instance = nullptr;
}

// Both observers capture this, so the destructor has to remove them, whether or not a Director
// still exists. They only flip _away, which step reads to hold the countdown.
AdsHost::AdsHost() {
  _backgroundObserver = Application::addBackgroundObserver([this] { _away = true; });
  _foregroundObserver = Application::addForegroundObserver([this] { _away = false; });
}

AdsHost::~AdsHost() {
  Application::removeBackgroundObserver(_backgroundObserver);
  Application::removeForegroundObserver(_foregroundObserver);
  // The scheduler belongs to the Director, which may already be gone at shutdown.
  if (!Director::hasInstance()) return;
  // The Director must not keep a pointer to this object once it is gone. The comparison leaves a
  // screen set by someone else in place.
  if (Director::getInstance()->getStoppedLoopScreen() == this) Director::getInstance()->setStoppedLoopScreen(nullptr);
  for (int i = 0; i < 3; ++i) {
    // The pending callback captures this and would run on a deleted object.
    if (_units[i].loading) Director::getInstance()->getScheduler()->unschedule(loadKey(Unit(i)), this);
  }
}

// Unit::Banner with "AdLoaded" calls nativeBannerOnAdLoaded. A negative errorCode, the default,
// means the callback takes no argument.
void AdsHost::report(Unit unit, const std::string& event, int errorCode) {
  std::string name = std::string("native") + UNIT_NAMES[int(unit)] + "On" + event;
  NativeArgs args;
  if (errorCode >= 0) args.emplace_back(errorCode);
  invokeNativeCallback(JAVA_CLASS, name, args);
}

void AdsHost::initAd(const std::string& appId, const std::string& bannerUnitId, const std::string& interstitialUnitId,
                     const std::string& rewardedVideoUnitId) {
  log::info("host ads: initialised (app %s)", appId.c_str());
  _units[0].id = bannerUnitId;
  _units[1].id = interstitialUnitId;
  _units[2].id = rewardedVideoUnitId;
  // The ids are stored before loading starts. On a repeated call, units already loading or loaded
  // are left as they are, because load refuses them.
  for (int i = 0; i < 3; ++i) load(Unit(i));
}

bool AdsHost::load(Unit unit) {
  UnitState& state = _units[int(unit)];
  if (state.loading || state.loaded) return false;
  state.loading = true;
  // With no repeats and LOAD_SECONDS as the delay, finishLoad runs once. The loading flag set
  // above keeps a second request from scheduling under the same key.
  Director::getInstance()->getScheduler()->schedule([this, unit](float) { finishLoad(unit); }, this, 0, 0, LOAD_SECONDS,
                                                    false, loadKey(unit));
  return true;
}

void AdsHost::finishLoad(Unit unit) {
  UnitState& state = _units[int(unit)];
  // Both flags are settled before report, so a callback handler can call load again after a
  // failure or show the unit after a success.
  state.loading = false;
  if (launchOptions().noAds) {
    report(unit, "AdFailedToLoad", ERROR_NO_FILL);
    return;
  }
  state.loaded = true;
  report(unit, "AdLoaded");
}

void AdsHost::show(Unit unit) {
  UnitState& state = _units[int(unit)];
  if (!state.loaded) {
    log::warn("host ads: %s shown before it loaded", UNIT_NAMES[int(unit)]);
    return;
  }
  if (unit == Unit::Banner) {
    // Opened and closed mean a tapped banner, which the game answers with its background handling; a banner
    // that merely appears reports nothing, and it stays loaded for the next show.
    _bannerShown = true;
    return;
  }
  // There is one _screen and one set of countdown fields, so a second full-screen ad is refused.
  // The refused unit stays loaded and can be shown later.
  if (isShowing()) {
    log::warn("host ads: %s asked to show over a showing ad", UNIT_NAMES[int(unit)]);
    return;
  }
  auto* director = Director::getInstance();
  const Rect area = visibleRect();
  // Opaque: it stands for the ad's own screen, which hides the game.
  LayerColor* screen = LayerColor::create(Color4B(40, 28, 52, 255), area.size.width, area.size.height);
  if (!screen) return;
  screen->setName("HOST_AD_SCREEN");
  screen->setPosition(area.origin);
  // The unit is used up only once its screen exists; a failed create above leaves it loaded. The
  // fields below start the new showing from zero. _countdownLabel is already null here, as
  // closeOverlay clears it, and it stays null for an interstitial.
  state.loaded = false;
  _screen = screen;
  _showingUnit = unit;
  _elapsed = 0;
  _away = false;
  _pressedFinger = -1;

  const bool rewarded = unit == Unit::RewardedVideo;
  const Vec2 centre(area.size.width / 2, area.size.height / 2);
  if (Sprite* panel = addOverlayImage(screen, "host_ad_panel.png", centre + Vec2(0, PANEL_RISE))) {
    panel->setName(OVERLAY_PANEL_NAME);
  }
  // The ribbon is centred on the panel's top edge: 20 + 540 / 2 = 290 points above the centre.
  const Vec2 ribbon = centre + Vec2(0, PANEL_RISE + PANEL_HEIGHT / 2);
  if (Sprite* band = addOverlayImage(screen, "host_ribbon_sun.png", ribbon, 1)) band->setName(OVERLAY_RIBBON_NAME);
  if (Label* title = addOverlayText(
          screen, rewarded ? overlayWords("Rewarded video", "보상형 동영상") : overlayWords("Advertisement", "광고"),
          40, ribbon + Vec2(0, 6), RIBBON_TEXT_WIDTH)) {
    title->setTextColor(OVERLAY_WHITE);
    title->enableOutline(OVERLAY_INK, OVERLAY_OUTLINE);
    title->setLocalZOrder(2);
  }
  if (rewarded) {
    _countdownLabel = addOverlayText(screen, "5", COUNTDOWN_FONT_SIZE, centre + Vec2(0, COUNTDOWN_RISE), TEXT_WIDTH);
    if (_countdownLabel) {
      _countdownLabel->setTextColor(Color4B(255, 210, 63, 255));
      _countdownLabel->enableOutline(OVERLAY_INK, 6);
    }
  }
  _hintLabel =
      addOverlayParagraph(screen, hintText(), HINT_FONT_SIZE, centre + Vec2(0, HINT_RISE), TEXT_WIDTH, OVERLAY_WHITE);
  // The face of the close button; its touches are tested against closeButtonPosition() here, not by a widget.
  if (Sprite* close = addOverlayImage(screen, "host_ad_close.png", closeButtonPosition() - area.origin, 3)) {
    // Lowers an image taller than CLOSE_SIZE by half the excess, 6 points for a height of 92. For
    // a centred image this keeps its top level with the top of the touch square.
    close->setPosition(close->getPosition() - Vec2(0, (close->getContentSize().height - CLOSE_SIZE) / 2));
  }
  // Registered before the opened report, so the handler already finds the ad in place.
  director->setStoppedLoopScreen(this);

  report(unit, "AdOpened");
  // The game's opened handling stopped its loop; one left running (no game behind the bridge) is stopped here, as
  // a device pauses whatever runs under the ad, and started again at the close.
  _stoppedLoop = isShowing() && director->isAnimating();
  if (_stoppedLoop) director->stopAnimation();
}

// Reads _showingUnit and, through getCountdown, _screen and _elapsed, so show sets those before it
// builds the hint.
std::string AdsHost::hintText() const {
  if (_showingUnit != Unit::RewardedVideo) {
    return overlayWords("Close it to go back to the game.", "닫으면 게임으로 돌아가요.");
  }
  return getCountdown() > 0 ? overlayWords("Watch to the end to get your reward.", "끝까지 보면 보상을 받아요.")
                            : overlayWords("Close it to collect your reward.", "닫으면 보상을 받아요.");
}

void AdsHost::step(float dt) {
  if (!_screen || _away) return;
  _elapsed += dt;
  if (!_countdownLabel) return;
  const float left = getCountdown();
  // Rounds up, so 4.2 seconds left reads "5". The small subtraction absorbs float error: 4.00005
  // reads "4" and not "5".
  const std::string text = left > 0 ? std::to_string(int(std::ceil(left - 1e-4f)))
                                    : overlayWords("Reward earned", "보상 획득!");
  // The text changes about once a second, so most frames stop here without a new layout. The hint
  // changes its wording when the countdown reaches zero, which also changes this text.
  if (text == _countdownLabel->getString()) return;
  _countdownLabel->setString(text);
  fitTextToWidth(_countdownLabel.get(), COUNTDOWN_FONT_SIZE, TEXT_WIDTH);
  if (_hintLabel) _hintLabel->setString(hintText());
}

void AdsHost::onTouch(Director::TouchPhase phase, int id, const Vec2& designPoint) {
  const Vec2 centre = closeButtonPosition();
  const Rect close(centre.x - CLOSE_SIZE / 2, centre.y - CLOSE_SIZE / 2, CLOSE_SIZE, CLOSE_SIZE);
  switch (phase) {
    case Director::TouchPhase::Began:
      // One finger owns the press until it is lifted or cancelled; others are ignored meanwhile.
      // Sliding off the button and back still counts, as only the start and the end are tested.
      if (_pressedFinger < 0 && close.containsPoint(designPoint)) _pressedFinger = id;
      break;
    case Director::TouchPhase::Moved: break;
    case Director::TouchPhase::Ended:
      if (id != _pressedFinger) break;
      _pressedFinger = -1;
      if (close.containsPoint(designPoint)) closeOverlay();
      break;
    case Director::TouchPhase::Cancelled:
      if (id == _pressedFinger) _pressedFinger = -1;
      break;
  }
}

void AdsHost::onKey(EventKeyboard::KeyCode code, bool pressed) {
  if (code == EventKeyboard::KeyCode::KEY_BACK && !pressed) closeOverlay();
}

void AdsHost::hideBanner() { _bannerShown = false; }

float AdsHost::getCountdown() const {
  if (!_screen || _showingUnit != Unit::RewardedVideo) return 0;
  return std::max(0.0f, REWARD_SECONDS - _elapsed);
}

void AdsHost::closeOverlay() {
  if (!_screen) return;
  // Copied because a callback handler may show another ad, which overwrites _showingUnit before
  // the close is reported.
  Unit unit = _showingUnit;
  // The same tolerance as in step, so an elapsed time of 4.99995 seconds still earns the reward.
  bool earned = unit == Unit::RewardedVideo && _elapsed + 1e-4f >= REWARD_SECONDS;
  // Emptying _screen first makes isShowing() false while the callbacks run and turns a repeated
  // close into a no-op. The local reference holds the node until the end of the method.
  RefPtr<Node> screen = std::move(_screen);
  _countdownLabel = nullptr;
  _hintLabel = nullptr;
  _pressedFinger = -1;
  if (Director::hasInstance()) {
    auto* director = Director::getInstance();
    if (director->getStoppedLoopScreen() == this) director->setStoppedLoopScreen(nullptr);
    // Restarts only a loop that show stopped; one the game stopped is for the game to start.
    if (_stoppedLoop) director->startAnimation();
  }
  _stoppedLoop = false;
  if (earned) {
    invokeNativeCallback(JAVA_CLASS, "nativeRewardedVideoOnRewarded",
                         {Value(std::string(REWARD_TYPE)), Value(REWARD_AMOUNT)});
  }
  report(unit, "AdClosed");
}

// The centre of the button, not a corner. A visible area ending at (1280, 720) gives (1220, 660),
// and onTouch accepts 40 points to either side of it.
Vec2 AdsHost::closeButtonPosition() {
  Rect area = visibleRect();
  return Vec2(area.getMaxX() - CLOSE_INSET, area.getMaxY() - CLOSE_INSET);
}

}  // namespace engine::java::host

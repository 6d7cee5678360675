/*
 * Holds one ad unit per kind of ad and joins them to the Java ad manager. Requests go out through
 * callJava and its variants, which a test caller can replace. Events come back through each unit's
 * listener, which passes them to the dispatcher and so to the game's listeners. init must run
 * first, because it creates the units and the dispatcher; until then ready() turns the show, hide
 * and size calls away. The units' flags decide which requests are sent.
 */
#include "plugins/AdsHelper.h"

#include "engine/platform/java/JavaBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/schedule/Scheduler.h"
#include "library/Log.h"

namespace quelmar {

namespace {

AdsHelper* instance = nullptr;

// The instance when it exists and init has run; the static operations do nothing otherwise.
AdsHelper* ready() { return instance && instance->isInitialized() ? instance : nullptr; }

AdsHelper::JavaCaller& testCaller() {
  static AdsHelper::JavaCaller caller;
  return caller;
}

void callJava(const char* method, const std::vector<std::string>& args = {}) {
  if (testCaller()) {
    testCaller()(method, args);
    return;
  }
  engine::java::callStaticVoid(AdsHelper::JAVA_CLASS, method, args);
}

bool callJavaBool(const char* method) {
  if (testCaller()) return testCaller()(method, {}) != 0;
  return engine::java::callStaticBool(AdsHelper::JAVA_CLASS, method, {});
}

float callJavaFloat(const char* method) {
  if (testCaller()) return testCaller()(method, {});
  return engine::java::callStaticFloat(AdsHelper::JAVA_CLASS, method, {});
}

}  // namespace

AdsHelper* AdsHelper::getInstance() {
  if (!instance) instance = new AdsHelper();
  return instance;
}

void AdsHelper::destroyInstance() {
  // Gives up only this reference: a helper retained elsewhere lives on, but the static operations
  // no longer reach it.
  if (instance) instance->release();
  instance = nullptr;
}

bool AdsHelper::hasInstance() { return instance != nullptr; }

AdsHelper::~AdsHelper() {
  // The auto-load timer's lambda holds a bare this, so the timer must be gone before the helper
  // is.
  if (engine::Director::hasInstance()) engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  for (AdUnit** unit : {&banner, &interstitial, &rewardedVideo}) {
    if (*unit) (*unit)->release();
    *unit = nullptr;
  }
  // Dropped after the units, whose listeners call into it through this.
  eventDispatcher.reset();
}

void AdsHelper::init(const AdsConfig& newConfig) {
  if (initialized) return;
  // Set before Java is called, so a callback arriving during initAd already gets past ready().
  initialized = true;
  config = newConfig;
  eventDispatcher = std::make_unique<AdsEventDispatcher>();
  // The units and their listeners must exist before initAd, as Java's callbacks find them through
  // the helper.
  initUnits();
  callJava("initAd", {config.appId, config.bannerUnitId, config.interstitialUnitId, config.rewardedVideoUnitId});
  // An interval of 0 equals the initial value, so this then schedules nothing.
  setAutoLoad(config.autoLoadInterval);
}

void AdsHelper::initUnits() {
  struct Spec {
    AdType type;
    const std::string& unitId;
    AdUnit** unit;
  };
  const Spec specs[] = {{AdType::BANNER, config.bannerUnitId, &banner},
                        {AdType::INTERSTITIAL, config.interstitialUnitId, &interstitial},
                        {AdType::REWARDED_VIDEO, config.rewardedVideoUnitId, &rewardedVideo}};
  for (const Spec& spec : specs) {
    auto* unit = new AdUnit(spec.type, spec.unitId);
    // The Java side starts loading every unit in "initAd": a load request before the first callback is ignored.
    unit->setLoading(true);
    // A local copy for the lambdas to capture, since they outlive specs.
    const AdType type = spec.type;
    AdListener* listener = nullptr;
    if (type == AdType::REWARDED_VIDEO) {
      auto* rewarded = RewardedVideoAdListener::create();
      rewarded->onRewarded = [this](const std::string& rewardType, int amount) {
        eventDispatcher->dispatchRewardedEvent(rewardType, amount);
      };
      listener = rewarded;
    } else {
      listener = AdListener::create(type);
    }
    if (type == AdType::BANNER) {
      listener->onAdLoaded = [this] {
        // The game asked for the banner before it had loaded: show it now.
        if (banner && banner->isVisible()) showBanner();
        eventDispatcher->dispatchLoadedEvent(AdType::BANNER);
      };
    } else {
      listener->onAdLoaded = [this, type] { eventDispatcher->dispatchLoadedEvent(type); };
    }
    listener->onAdFailedToLoad = [this, type](int code) { eventDispatcher->dispatchFailedToLoadEvent(type, code); };
    listener->onAdOpened = [this, type] { eventDispatcher->dispatchOpenedEvent(type); };
    listener->onAdClosed = [this, type] { eventDispatcher->dispatchClosedEvent(type); };
    unit->setListener(listener);
    *spec.unit = unit;
  }
}

void AdsHelper::setAutoLoad(float seconds) {
  // The same interval again leaves the running timer alone: asking for 30 while a 30-second timer
  // runs does not restart its count.
  if (seconds == autoLoadInterval) return;
  autoLoadInterval = seconds;
  auto* scheduler = engine::Director::getInstance()->getScheduler();
  // Removed first, so changing 30 to 60 leaves one timer, and 0 leaves none.
  scheduler->unschedule(AUTO_LOAD_KEY, this);
  if (seconds != 0) {
    scheduler->schedule([this](float) { autoLoad(); }, this, seconds, engine::REPEAT_FOREVER, 0, false, AUTO_LOAD_KEY);
  }
}

void AdsHelper::autoLoad() {
  if (!initialized) return;
  // An ad already being loaded is not filtered out here; load() turns it away by its loading flag.
  // The two full-screen kinds also wait while their ad is open.
  if (banner && banner->isEnabled() && !banner->isLoaded()) loadBanner();
  if (interstitial && interstitial->isEnabled() && !interstitial->isOpened() && !interstitial->isLoaded()) {
    loadInterstitial();
  }
  if (rewardedVideo && rewardedVideo->isEnabled() && !rewardedVideo->isOpened() && !rewardedVideo->isLoaded()) {
    loadRewardedVideo();
  }
}

void AdsHelper::setBannerEnabled(bool enabled) {
  if (banner) banner->setEnabled(enabled);
}

void AdsHelper::setInterstitialEnabled(bool enabled) {
  if (interstitial) interstitial->setEnabled(enabled);
}

void AdsHelper::setRewardedVideoEnabled(bool enabled) {
  if (rewardedVideo) rewardedVideo->setEnabled(enabled);
}

bool AdsHelper::load(AdUnit* unit, const char* logName, const char* javaMethod) {
  if (!unit) return false;
  Log::i("AdsHelper::%s isEnabled: %d, isLoading: %d", logName, unit->isEnabled() ? 1 : 0, unit->isLoading() ? 1 : 0);
  if (!unit->isEnabled() || unit->isLoading()) return false;
  // Marked before the call: a Java side may report the load finished (loaded or failed) before the call returns,
  // and that report must not be overwritten by a late "loading".
  unit->setLoading(true);
  if (!callJavaBool(javaMethod)) unit->setLoading(false);
  // False also when a report arriving during the call has already cleared the flag, even though
  // Java accepted the request.
  return unit->isLoading();
}

void AdsHelper::loadBanner() { load(banner, "loadBanner", "loadBanner"); }

void AdsHelper::loadInterstitial() { load(interstitial, "loadInterstitial", "loadInterstitial"); }

void AdsHelper::loadRewardedVideo() { load(rewardedVideo, "loadRewardedVideo", "loadRewardedVideo"); }

void AdsHelper::showBanner(AdListener* listener) {
  AdsHelper* helper = ready();
  if (!helper || !helper->banner || !helper->banner->isEnabled()) return;
  // Recorded before the load request, because the banner's onAdLoaded reads this flag to decide
  // whether to show it.
  helper->banner->setVisible(true);
  helper->eventDispatcher->addListener(AdType::BANNER, listener);
  if (helper->banner->isLoaded()) {
    callJava("showBanner");
  } else {
    helper->loadBanner();
  }
}

void AdsHelper::hideBanner() {
  AdsHelper* helper = ready();
  if (!helper || !helper->banner) return;
  // Cleared so that a load finishing later does not bring the banner back. A disabled banner can
  // still be hidden, as isEnabled is not asked.
  helper->banner->setVisible(false);
  callJava("hideBanner");
}

bool AdsHelper::isBannerVisible() {
  AdsHelper* helper = ready();
  return helper && helper->banner && helper->banner->isVisible();
}

bool AdsHelper::isBannerLoaded() {
  AdsHelper* helper = ready();
  return helper && helper->banner && helper->banner->isLoaded();
}

void AdsHelper::showInterstitial(AdListener* listener) {
  AdsHelper* helper = ready();
  if (!helper || !helper->interstitial || !helper->interstitial->isEnabled()) return;
  // The listener stays registered until a failed or closed interstitial event, and beyond that if
  // it is marked forever.
  helper->eventDispatcher->addListener(AdType::INTERSTITIAL, listener);
  callJava("showInterstitial");
}

bool AdsHelper::isInterstitialLoaded() {
  AdsHelper* helper = ready();
  return helper && helper->interstitial && helper->interstitial->isLoaded();
}

void AdsHelper::showRewardedVideo(AdListener* listener) {
  AdsHelper* helper = ready();
  if (!helper || !helper->rewardedVideo || !helper->rewardedVideo->isEnabled()) return;
  helper->eventDispatcher->addListener(AdType::REWARDED_VIDEO, listener);
  callJava("showRewardedVideo");
}

bool AdsHelper::isRewardedVideoLoaded() {
  AdsHelper* helper = ready();
  return helper && helper->rewardedVideo && helper->rewardedVideo->isLoaded();
}

float AdsHelper::getBannerWidth() {
  if (!ready()) return 0;
  const float pixels = callJavaFloat("getBannerWidth");
  auto* view = engine::Director::getInstance()->getOpenGLView();
  const float scale = view ? view->getScaleX() : 1.0f;
  // Java answers in pixels: 960 at a scale of 1.5 gives 640 design units. Without a view the scale
  // is 1, and a scale of 0 or less returns the pixels undivided.
  return scale > 0 ? pixels / scale : pixels;
}

float AdsHelper::getBannerHeight() {
  if (!ready()) return 0;
  const float pixels = callJavaFloat("getBannerHeight");
  auto* view = engine::Director::getInstance()->getOpenGLView();
  const float scale = view ? view->getScaleY() : 1.0f;
  // Uses the vertical scale, which may differ from the horizontal one: 150 pixels at 1.5 give 100
  // units.
  return scale > 0 ? pixels / scale : pixels;
}

void AdsHelper::setJavaCallerForTesting(JavaCaller caller) { testCaller() = std::move(caller); }

bool AdsHelper::isFullScreenAdOpened() {
  // Needs no ready(): before init both unit pointers are null and the answer is false.
  if (!instance) return false;
  return (instance->interstitial && instance->interstitial->isOpened()) ||
         (instance->rewardedVideo && instance->rewardedVideo->isOpened());
}

}  // namespace quelmar

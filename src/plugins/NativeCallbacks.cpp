// The native functions the Java part calls back: the ad manager's unit events and the consent form's buttons.
// Each ignores the JNI environment and class, and reaches the same entry points as the desktop host's callbacks.

#include <jni.h>

#include <string>
#include <utility>

#include "data/ConsentManager.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/jni/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/schedule/Scheduler.h"
#include "plugins/AdsHelper.h"
#include "plugins/NativeCallbacks.h"

namespace quelmar::native {

// hasInstance is asked first because getInstance would create a helper, which a late event must
// not do. Before init the helper's unit pointers are null, so the result is nullptr then too.
AdUnit* unitOf(AdType type) {
  if (!AdsHelper::hasInstance()) return nullptr;
  AdsHelper* helper = AdsHelper::getInstance();
  switch (type) {
    case AdType::BANNER: return helper->getBanner();
    case AdType::INTERSTITIAL: return helper->getInterstitial();
    case AdType::REWARDED_VIDEO: return helper->getRewardedVideo();
    case AdType::NONE: break;
  }
  return nullptr;
}

namespace {

// The Java part is to call back on the engine's main thread, where the callback runs at once. A call from any
// other thread (an ad network's own timer, say) is handed to the main thread for the start of the next frame, so
// the units' flags, the store and the frame loop's pause are never touched beside the running frame.
template <typename Task>
void onMainThread(Task&& task) {
  // Without a Director there is no scheduler to hand the task to, so it runs on the calling
  // thread.
  if (engine::Director::hasInstance()) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isMainThread()) {
      scheduler->runOnMainThread(std::forward<Task>(task));
      return;
    }
  }
  task();
}

}  // namespace

// The unit is looked up inside the task, when it runs, rather than before it is queued. If the
// helper was destroyed in between, unitOf gives nullptr and the event is dropped. The other ad
// events below work the same way.
void onAdLoaded(AdType type) {
  onMainThread([type] {
    if (AdUnit* unit = unitOf(type)) unit->onAdLoaded();
  });
}

void onAdFailedToLoad(AdType type, int errorCode) {
  onMainThread([type, errorCode] {
    if (AdUnit* unit = unitOf(type)) unit->onAdFailedToLoad(errorCode);
  });
}

void onAdOpened(AdType type) {
  onMainThread([type] {
    if (AdUnit* unit = unitOf(type)) unit->onAdOpened();
  });
}

void onAdClosed(AdType type) {
  onMainThread([type] {
    if (AdUnit* unit = unitOf(type)) unit->onAdClosed();
  });
}

// The text is captured by value because the caller's string may be gone by the next frame. The
// exported callback has already turned the jstring into a std::string, since a JNIEnv and a local
// reference may not be used from another thread.
void onRewarded(const std::string& rewardType, int amount) {
  onMainThread([rewardType, amount] {
    if (AdUnit* unit = unitOf(AdType::REWARDED_VIDEO)) unit->onRewarded(rewardType, amount);
  });
}

// Needs no ads helper, so consent is recorded even when no ads are set up.
void onConsentAccepted() {
  onMainThread([] { ConsentManager::setPrivacyPolicyChecked(true); });
}

}  // namespace quelmar::native

using quelmar::AdType;
namespace native = quelmar::native;

// Defines the four event exports of one unit. Unit is pasted into the function name and TYPE picks
// the enum value: (Banner, BANNER) gives a name ending in nativeBannerOnAdLoaded, which calls
// onAdLoaded(AdType::BANNER). The Java runtime finds these functions by package, class and method
// name, so a rename on the Java side needs the same change here.
#define TRESSMOOR_AD_CALLBACKS(Unit, TYPE)                                                                       \
  JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_native##Unit##OnAdLoaded(JNIEnv*, jclass) {     \
    native::onAdLoaded(AdType::TYPE);                                                                            \
  }                                                                                                              \
  JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_native##Unit##OnAdFailedToLoad(JNIEnv*, jclass, \
                                                                                                jint code) {     \
    native::onAdFailedToLoad(AdType::TYPE, static_cast<int>(code));                                              \
  }                                                                                                              \
  JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_native##Unit##OnAdOpened(JNIEnv*, jclass) {     \
    native::onAdOpened(AdType::TYPE);                                                                            \
  }                                                                                                              \
  JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_native##Unit##OnAdClosed(JNIEnv*, jclass) {     \
    native::onAdClosed(AdType::TYPE);                                                                            \
  }

extern "C" {

// Expanded inside extern "C", because C++ name mangling would hide the functions from the lookup
// by name. The reward export is written out by hand, as only one unit has it.
TRESSMOOR_AD_CALLBACKS(Banner, BANNER)
TRESSMOOR_AD_CALLBACKS(Interstitial, INTERSTITIAL)
TRESSMOOR_AD_CALLBACKS(RewardedVideo, REWARDED_VIDEO)

JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnRewarded(JNIEnv* env, jclass,
                                                                                             jstring rewardType,
                                                                                             jint amount) {
  // Through UTF-16, not JNI's modified UTF-8, so characters outside the BMP arrive as proper UTF-8.
  native::onRewarded(engine::java::jni::toStdString(env, rewardType), static_cast<int>(amount));
}

// Clicking the privacy policy records the same checked state as the OK button.
JNIEXPORT void JNICALL Java_com_quelmar_consent_ConsentFormHelper_nativeOnClickPrivacyPolicy(JNIEnv*, jclass) {
  native::onConsentAccepted();
}

JNIEXPORT void JNICALL Java_com_quelmar_consent_ConsentFormHelper_nativeOnClickOk(JNIEnv*, jclass) {
  native::onConsentAccepted();
}

}  // extern "C"

#undef TRESSMOOR_AD_CALLBACKS

namespace quelmar::native {

namespace {

// A missing or non-numeric argument counts as 0, so a failed-to-load call without arguments
// reports error code 0.
int intArg(const engine::java::NativeArgs& args, size_t index) {
  return index < args.size() && args[index].isNumber() ? args[index].asInt() : 0;
}

// Only a real string is taken; a missing argument or one of another type gives an empty string.
std::string stringArg(const engine::java::NativeArgs& args, size_t index) {
  return index < args.size() && args[index].getType() == engine::Value::Type::STRING ? args[index].asString()
                                                                                     : std::string();
}

}  // namespace

void registerHostCallbacks() {
  using engine::java::NativeArgs;
  using engine::java::registerNativeCallback;
  constexpr const char* ads = "com/quelmar/plugins/ads/AdsManager";
  const std::pair<const char*, AdType> units[] = {
      {"Banner", AdType::BANNER}, {"Interstitial", AdType::INTERSTITIAL}, {"RewardedVideo", AdType::REWARDED_VIDEO}};
  for (const auto& [unit, type] : units) {
    // Builds the same names as the export macro: "native" + "Banner" + "On" + "AdLoaded" is
    // nativeBannerOnAdLoaded. The two places must change together.
    const std::string prefix = std::string("native") + unit + "On";
    // A copy, because C++17 lambdas cannot capture a structured binding.
    const AdType t = type;
    registerNativeCallback(ads, prefix + "AdLoaded", [t](const NativeArgs&) { onAdLoaded(t); });
    registerNativeCallback(ads, prefix + "AdFailedToLoad",
                           [t](const NativeArgs& args) { onAdFailedToLoad(t, intArg(args, 0)); });
    registerNativeCallback(ads, prefix + "AdOpened", [t](const NativeArgs&) { onAdOpened(t); });
    registerNativeCallback(ads, prefix + "AdClosed", [t](const NativeArgs&) { onAdClosed(t); });
  }
  // The arguments follow the order of the exported function: reward type, then amount.
  registerNativeCallback(ads, "nativeRewardedVideoOnRewarded",
                         [](const NativeArgs& args) { onRewarded(stringArg(args, 0), intArg(args, 1)); });
  constexpr const char* consent = "com/quelmar/consent/ConsentFormHelper";
  registerNativeCallback(consent, "nativeOnClickPrivacyPolicy", [](const NativeArgs&) { onConsentAccepted(); });
  registerNativeCallback(consent, "nativeOnClickOk", [](const NativeArgs&) { onConsentAccepted(); });
}

}  // namespace quelmar::native

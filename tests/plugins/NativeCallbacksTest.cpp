// The exported Java callbacks and their desktop-host versions reach the ad units and the consent store.

#include "ShellFixture.h"

#include <jni.h>

#include "engine/platform/java/JavaBridge.h"
#include "plugins/NativeCallbacks.h"

extern "C" {
// These declarations repeat the exported signatures by hand so that the test can call them
// directly. The JVM finds such functions by a name built from package, class and method, so C
// linkage must keep the names as written. The linker does not compare parameters under C linkage;
// a changed signature has to be changed here too.
JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeBannerOnAdLoaded(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeInterstitialOnAdFailedToLoad(JNIEnv*, jclass,
                                                                                                  jint);
JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnAdLoaded(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnAdOpened(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnAdClosed(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnRewarded(JNIEnv*, jclass, jstring,
                                                                                             jint);
JNIEXPORT void JNICALL Java_com_quelmar_consent_ConsentFormHelper_nativeOnClickPrivacyPolicy(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quelmar_consent_ConsentFormHelper_nativeOnClickOk(JNIEnv*, jclass);
}

using quelmar::AdsHelper;
using quelmar::AdType;
using shell_test::ShellTest;

namespace {

// Starts the helper with an app id only, which is enough to mark all three units as loading. The
// fake Java side accepts every call with 1, and the tests here look at unit flags and delivered
// events rather than at recorded calls.
class NativeCallbacksTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 1.0f; });
    quelmar::AdsConfig config;
    config.appId = "a";
    AdsHelper::getInstance()->init(config);
  }
  AdsHelper* ads() { return AdsHelper::getInstance(); }
};

// There is no JVM in this test, so the environment and class are passed as null throughout.
TEST_F(NativeCallbacksTest, ExportedFunctionsReachTheUnits) {
  Java_com_quelmar_plugins_ads_AdsManager_nativeBannerOnAdLoaded(nullptr, nullptr);
  EXPECT_TRUE(ads()->getBanner()->isLoaded());
  Java_com_quelmar_plugins_ads_AdsManager_nativeInterstitialOnAdFailedToLoad(nullptr, nullptr, 3);
  EXPECT_FALSE(ads()->getInterstitial()->isLoading());

  std::vector<std::string> log;
  auto* l = quelmar::RewardedVideoAdListener::create();
  l->onRewarded = [&](const std::string& type, int amount) {
    log.push_back("rewarded '" + type + "' " + std::to_string(amount));
  };
  l->onAdClosed = [&] { log.push_back("closed"); };
  Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnAdLoaded(nullptr, nullptr);
  AdsHelper::showRewardedVideo(l);
  Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnAdOpened(nullptr, nullptr);
  EXPECT_TRUE(ads()->getRewardedVideo()->isOpened());
  // A null reward type must arrive as an empty string, with the amount kept; hence the quotes in
  // the log text.
  Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnRewarded(nullptr, nullptr, nullptr, 7);
  Java_com_quelmar_plugins_ads_AdsManager_nativeRewardedVideoOnAdClosed(nullptr, nullptr);
  // The listener hears nothing until this frame, which delivers the reward and then the close.
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"rewarded '' 7", "closed"}));
}

TEST_F(NativeCallbacksTest, ConsentButtonsRecordTheAcceptance) {
  for (auto* click : {&Java_com_quelmar_consent_ConsentFormHelper_nativeOnClickPrivacyPolicy,
                      &Java_com_quelmar_consent_ConsentFormHelper_nativeOnClickOk}) {
    // Reset in each pass, or the second button would pass on the acceptance recorded by the first.
    quelmar::ConsentManager::setPrivacyPolicyChecked(false);
    click(nullptr, nullptr);
    EXPECT_TRUE(quelmar::ConsentManager::isPrivacyPolicyChecked());
  }
}

TEST_F(NativeCallbacksTest, HostCallbacksUseTheExportedNames) {
  // Must come before the calls below, which find their target by class path and method name. The
  // names are the Java ones, without the "Java_" prefix and the package used in the exported
  // symbols.
  quelmar::native::registerHostCallbacks();
  const char* manager = "com/quelmar/plugins/ads/AdsManager";
  engine::java::invokeNativeCallback(manager, "nativeInterstitialOnAdLoaded");
  EXPECT_TRUE(AdsHelper::isInterstitialLoaded());
  engine::java::invokeNativeCallback(manager, "nativeRewardedVideoOnAdFailedToLoad", {engine::Value(3)});
  EXPECT_FALSE(ads()->getRewardedVideo()->isLoading());
  frame();  // deliver the failed event before the listener below exists
  std::string reward;
  auto* l = quelmar::RewardedVideoAdListener::create();
  l->onRewarded = [&](const std::string& type, int amount) { reward = type + std::to_string(amount); };
  // Registered directly, so the reward event can be tested without showing an ad.
  ads()->getEventDispatcher()->addListener(l);
  // The values stand in the order of the Java parameters, type and then amount, and must have the
  // matching kinds.
  engine::java::invokeNativeCallback(manager, "nativeRewardedVideoOnRewarded",
                                     {engine::Value("coin"), engine::Value(25)});
  frame();
  EXPECT_EQ(reward, "coin25");
  engine::java::invokeNativeCallback("com/quelmar/consent/ConsentFormHelper", "nativeOnClickOk");
  EXPECT_TRUE(quelmar::ConsentManager::isPrivacyPolicyChecked());
}

}  // namespace

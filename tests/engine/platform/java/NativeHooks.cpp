// Test-only native entry points for the JVM tests, linked into a copy of libtressmoor.so (same archives, entry
// and version script): they reach the engine and game inside it (stepping Director frames, recording ad events,
// reading the store) without adding anything to the shipped library.

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "data/ConsentForm.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/AesCipher.h"
#include "engine/platform/java/jni/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "plugins/AdListener.h"
#include "plugins/AdsHelper.h"
#include "plugins/QMAnalytics.h"

namespace {

using engine::java::jni::toJavaString;
using engine::java::jni::toStdString;

// Filled by the listener's callbacks in order of arrival. showRewardedVideo empties it and
// recordedEvents only reads it, so a Java check can read the same events more than once.
std::vector<std::string> s_recorded;
// showRewardedVideo hands on a raw pointer and returns before later frames bring the callbacks.
// This reference keeps the listener alive until the next show replaces it.
engine::RefPtr<quelmar::RewardedVideoAdListener> s_listener;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_setUp(JNIEnv* env, jclass, jstring dataDir) {
  // The path goes in before the Director runs a scene, so the first frame and everything after it
  // already see the caller's directory.
  engine::FileUtils::getInstance()->setWritablePath(toStdString(env, dataDir));
  auto* director = engine::Director::getInstance();
  director->runWithScene(engine::Scene::create());
  // One frame is run here, so setUp returns with the loop already stepped once.
  director->mainLoop(1.0f / 60.0f);
}

JNIEXPORT jboolean JNICALL Java_com_quelmar_test_NativeHooks_isJvmActive(JNIEnv*, jclass) {
  return engine::java::isJvmActive() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_stepFrames(JNIEnv*, jclass, jint frames) {
  // Time is simulated: 60 frames tell the Director that one second has passed, however long they
  // really take. Zero or a negative count runs nothing.
  for (jint i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

JNIEXPORT jstring JNICALL Java_com_quelmar_test_NativeHooks_hostEncrypt(JNIEnv* env, jclass, jstring text,
                                                                        jstring key) {
  // Goes straight to the host's C++ cipher, not through the bridge, so a Java check can hold it
  // against another implementation. Together with hostDecrypt it covers both directions.
  return toJavaString(env, engine::java::host::encryptAes256(toStdString(env, text), toStdString(env, key)));
}

JNIEXPORT jstring JNICALL Java_com_quelmar_test_NativeHooks_hostDecrypt(JNIEnv* env, jclass, jstring text,
                                                                        jstring key) {
  return toJavaString(env, engine::java::host::decryptAes256(toStdString(env, text), toStdString(env, key)));
}

// The game's path: the bridge's static String call into the Java part.
JNIEXPORT jstring JNICALL Java_com_quelmar_test_NativeHooks_bridgeCall(JNIEnv* env, jclass, jstring classPath,
                                                                       jstring method, jstring first, jstring second) {
  // Two Strings are passed whatever the method is, so the Java method named here has to take two
  // Strings and return one.
  std::string result = engine::java::callStaticString(toStdString(env, classPath), toStdString(env, method),
                                                      {toStdString(env, first), toStdString(env, second)});
  return toJavaString(env, result);
}

// A static call from a thread the JVM has never seen: the bridge attaches it and must find the class through the
// application's class loader.
JNIEXPORT jstring JNICALL Java_com_quelmar_test_NativeHooks_callFromNewThread(JNIEnv* env, jclass, jstring classPath,
                                                                              jstring method) {
  // The Java strings are converted before the thread starts: a JNIEnv and its local references are
  // valid only on the thread they belong to, so the worker gets plain C++ strings.
  std::string path = toStdString(env, classPath), name = toStdString(env, method), result;
  // The captures are by reference, which holds because the join below comes before these locals go
  // away. The join also makes result complete before it is read.
  std::thread worker([&] { result = engine::java::callStaticString(path, name, {}); });
  worker.join();
  return toJavaString(env, result);
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_initAds(JNIEnv*, jclass) {
  // The four ids differ from one another, so the Java side can tell which one reached it.
  quelmar::AdsConfig config;
  config.test = true;
  config.appId = "test-app";
  config.bannerUnitId = "test-banner";
  config.interstitialUnitId = "test-interstitial";
  config.rewardedVideoUnitId = "test-rewarded";
  quelmar::AdsHelper::getInstance()->init(config);
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_loadRewardedVideo(JNIEnv*, jclass) {
  quelmar::AdsHelper::getInstance()->loadRewardedVideo();
}

JNIEXPORT jboolean JNICALL Java_com_quelmar_test_NativeHooks_isRewardedVideoLoaded(JNIEnv*, jclass) {
  return quelmar::AdsHelper::isRewardedVideoLoaded() ? JNI_TRUE : JNI_FALSE;
}

// Shows the rewarded video with a listener that records what reaches it, in order.
JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_showRewardedVideo(JNIEnv*, jclass) {
  // Cleared before the new listener is set up, so events of an earlier show do not run into this
  // one.
  s_recorded.clear();
  s_listener = quelmar::RewardedVideoAdListener::create();
  s_listener->onAdOpened = [] { s_recorded.push_back("opened"); };
  s_listener->onAdClosed = [] { s_recorded.push_back("closed"); };
  // Events with data are written with colons: code 3 becomes "failed:3", and type "coins" with
  // amount 10 becomes "rewarded:coins:10".
  s_listener->onAdFailedToLoad = [](int code) { s_recorded.push_back("failed:" + std::to_string(code)); };
  s_listener->onRewarded = [](const std::string& type, int amount) {
    s_recorded.push_back("rewarded:" + type + ":" + std::to_string(amount));
  };
  // Comes after the callbacks are assigned, so an event raised during this very call is recorded
  // too.
  quelmar::AdsHelper::showRewardedVideo(s_listener.get());
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_showBanner(JNIEnv*, jclass) {
  quelmar::AdsHelper::showBanner();
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_hideBanner(JNIEnv*, jclass) {
  quelmar::AdsHelper::hideBanner();
}

JNIEXPORT jboolean JNICALL Java_com_quelmar_test_NativeHooks_isBannerVisible(JNIEnv*, jclass) {
  return quelmar::AdsHelper::isBannerVisible() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_quelmar_test_NativeHooks_recordedEvents(JNIEnv* env, jclass) {
  std::string joined;
  // The comma goes in only when something precedes it: "opened", "rewarded:coins:10" and "closed"
  // give "opened,rewarded:coins:10,closed". No events give an empty string.
  for (const std::string& event : s_recorded) joined += (joined.empty() ? "" : ",") + event;
  return toJavaString(env, joined);
}

JNIEXPORT jboolean JNICALL Java_com_quelmar_test_NativeHooks_isAnimating(JNIEnv*, jclass) {
  // Lets a check see whether an ad has stopped the game's loop; showing or hiding a banner has to
  // leave this true.
  return engine::Director::getInstance()->isAnimating() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_showConsent(JNIEnv*, jclass) { quelmar::ConsentForm::show(); }

JNIEXPORT jboolean JNICALL Java_com_quelmar_test_NativeHooks_storeGetBool(JNIEnv* env, jclass, jstring key) {
  // An absent key reads as false, the same as one stored as false, so only a true result proves
  // that a value was written.
  return engine::KeyValueStore::getInstance()->getBool(toStdString(env, key), false) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_storeRemove(JNIEnv* env, jclass, jstring key) {
  engine::KeyValueStore::getInstance()->remove(toStdString(env, key));
  // Flushed at once, so the removal does not wait for some later write of the store.
  engine::KeyValueStore::getInstance()->flush();
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_logEvent(JNIEnv* env, jclass, jstring name, jstring key,
                                                                  jstring value) {
  quelmar::AnalyticsParams params;
  // One text parameter per event is all this entry point can carry; both the name and the
  // parameter cross as Strings.
  params.emplace(toStdString(env, key), engine::Value(toStdString(env, value)));
  quelmar::QMAnalytics::logEvent(toStdString(env, name), params);
}

JNIEXPORT void JNICALL Java_com_quelmar_test_NativeHooks_setCurrentScreen(JNIEnv* env, jclass, jstring name,
                                                                          jstring screenClass) {
  quelmar::QMAnalytics::setCurrentScreen(toStdString(env, name), toStdString(env, screenClass));
}

}  // extern "C"

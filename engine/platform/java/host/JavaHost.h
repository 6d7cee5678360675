#pragma once
// The desktop host of the Java part: answers the static Java methods the game calls, in C++, when no JVM loaded
// the library. Class paths and method names are those of the Java part:
//   com/quelmar/plugins/ads/AdsManager      initAd(4), loadBanner/loadInterstitial/loadRewardedVideo() -> bool,
//                                           showBanner/hideBanner/showInterstitial/showRewardedVideo(),
//                                           getBannerWidth/getBannerHeight() -> float       (AdsHost)
//   com/quelmar/plugins/firebase/Analytics  setCurrentScreen(2), logEvent(2)                (AnalyticsHost)
//   com/quelmar/security/QMSecurity         encryptAES256(2), decryptAES256(2) -> String   (AesCipher)
//   com/quelmar/consent/ConsentFormHelper   show()                                          (ConsentHost)
// A call the host does not know (class, method, argument count or result type) logs one line and yields the
// empty result.

#include <string>
#include <vector>

namespace engine::java::host {

enum class ResultType { Void, Bool, Float, String };

struct CallResult {
  bool handled = false;
  bool boolValue = false;
  float floatValue = 0;
  std::string stringValue;
};

CallResult call(const std::string& classPath, const std::string& method, const std::vector<std::string>& args,
                ResultType result);

// Adds "ads" and "consent" to the headless dump (done once, when the bridge is first used).
void registerDumpProviders();

// Drops the state of every simulated service (tests).
void resetHost();

}  // namespace engine::java::host

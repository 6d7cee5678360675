// The native library inside a real JVM: the test creates the VM (libjvm) and loads the Java part and the test
// driver through their own class loader, as an application's classes are, so the system class loader cannot
// see them; the driver loads libtressmoor.so with the test hooks linked in (JNI_OnLoad runs) and exercises the
// exported callbacks and the JNI calls from Java. Each driver check returns "" or a description of the fault.

#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JvmHarness.h"

namespace {

JavaVM* s_vm = nullptr;
JNIEnv* s_env = nullptr;
jclass s_driver = nullptr;  // global reference
std::string s_loadError;

std::string callDriver(const char* method, const std::vector<std::string>& args = {}) {
  return jvm_harness::callCheck(s_env, s_driver, method, args);
}

class Jvm : public ::testing::Test {
protected:
  // One VM per process (a JVM cannot be created twice), made by the first test that needs it.
  static void SetUpTestSuite() {
    if (s_vm) return;
    // The class path stays empty: the system class loader must not find the application's classes.
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>("-Djava.class.path=");
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs init;
    init.version = JNI_VERSION_1_6;
    init.nOptions = 2;
    init.options = options;
    init.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&s_vm, reinterpret_cast<void**>(&s_env), &init) != JNI_OK) {
      s_vm = nullptr;
      s_loadError = "JNI_CreateJavaVM failed";
      return;
    }
    s_driver = jvm_harness::loadTestClass(s_env, "com.quelmar.test.JniDriver", &s_loadError);
    if (!s_driver) return;
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("tressmoor-jni-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    s_loadError = callDriver("load", {TRESSMOOR_HOOKS_LIBRARY, dataDir.string() + "/"});
  }

  void SetUp() override {
    ASSERT_NE(s_vm, nullptr) << s_loadError;
    ASSERT_NE(s_driver, nullptr) << s_loadError;
    ASSERT_EQ(s_loadError, "");
  }
};

}  // namespace

TEST_F(Jvm, CipherTextsCrossBothWays) { EXPECT_EQ(callDriver("cipherBothWays"), ""); }

TEST_F(Jvm, CallsFromANativeThreadFindTheApplicationsClasses) {
  EXPECT_EQ(callDriver("callsFromANativeThreadFindOurClasses"), "");
}

TEST_F(Jvm, RewardedVideoCallbacksReachTheNativeListenerOnTheNextFrameInOrder) {
  EXPECT_EQ(callDriver("rewardedVideoFlow"), "");
}

TEST_F(Jvm, LoadsReportedFromATimerThreadCountFromTheNextFrame) {
  EXPECT_EQ(callDriver("loadsReportedFromATimerThreadCountFromTheNextFrame"), "");
}

TEST_F(Jvm, RewardTypeCrossesAsText) { EXPECT_EQ(callDriver("rewardTypeCrossesAsText"), ""); }

TEST_F(Jvm, BannerShowsAndHidesWithoutPausingTheGame) {
  EXPECT_EQ(callDriver("bannerShowsAndHidesWithoutPausingTheGame"), "");
}

TEST_F(Jvm, ConsentCallbacksWriteTheStore) { EXPECT_EQ(callDriver("consentWritesTheStore"), ""); }

TEST_F(Jvm, AnalyticsEventsReachJavaAsJsonText) { EXPECT_EQ(callDriver("analyticsReachesJava"), ""); }

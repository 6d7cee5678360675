// The native library inside a real JVM: the test creates the VM (libjvm) and loads the Java part and the test
// driver through their own class loader, as an application's classes are, so the system class loader cannot
// see them; the driver loads libtressmoor.so (JNI_OnLoad runs) and exercises the exported callbacks and the JNI
// calls from Java. Each driver check returns "" or a description of the fault.

#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

JavaVM* s_vm = nullptr;
JNIEnv* s_env = nullptr;
jclass s_driver = nullptr;  // global reference
std::string s_loadError;

bool failed(const char* what) {
  if (!s_env->ExceptionCheck()) return false;
  s_env->ExceptionDescribe();
  s_env->ExceptionClear();
  s_loadError = what;
  return true;
}

// new URLClassLoader(new URL[] {file:jar, file:testJar}).loadClass("com.quelmar.test.JniDriver")
jclass loadDriverClass() {
  JNIEnv* env = s_env;
  jclass urlClass = env->FindClass("java/net/URL");
  jmethodID urlInit = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  jobjectArray urls = env->NewObjectArray(2, urlClass, nullptr);
  const char* jars[2] = {TRESSMOOR_JAR, TRESSMOOR_TEST_JAR};
  for (int i = 0; i < 2; ++i) {
    jstring location = env->NewStringUTF((std::string("file:") + jars[i]).c_str());
    jobject url = env->NewObject(urlClass, urlInit, location);
    if (failed("making a jar URL")) return nullptr;
    env->SetObjectArrayElement(urls, i, url);
  }
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  jmethodID loaderInit = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V");
  jobject loader = env->NewObject(loaderClass, loaderInit, urls);
  if (failed("making the class loader")) return nullptr;
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = env->NewStringUTF("com.quelmar.test.JniDriver");
  auto driver = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
  if (failed("loading the driver class") || !driver) return nullptr;
  return static_cast<jclass>(env->NewGlobalRef(driver));
}

std::string callDriver(const char* method, const std::vector<std::string>& args = {}) {
  jclass driver = s_driver;
  std::string signature = "(";
  for (size_t i = 0; i < args.size(); ++i) signature += "Ljava/lang/String;";
  signature += ")Ljava/lang/String;";
  jmethodID id = s_env->GetStaticMethodID(driver, method, signature.c_str());
  if (!id) {
    s_env->ExceptionClear();
    return std::string("driver method ") + method + " not found";
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) values[i].l = s_env->NewStringUTF(args[i].c_str());
  auto result = static_cast<jstring>(s_env->CallStaticObjectMethodA(driver, id, values.data()));
  if (s_env->ExceptionCheck()) {
    s_env->ExceptionDescribe();
    s_env->ExceptionClear();
    return std::string(method) + " threw";
  }
  const char* chars = s_env->GetStringUTFChars(result, nullptr);
  std::string text(chars);
  s_env->ReleaseStringUTFChars(result, chars);
  return text;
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
    s_driver = loadDriverClass();
    if (!s_driver) return;
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("tressmoor-jni-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    s_loadError = callDriver("load", {TRESSMOOR_NATIVE_LIBRARY, TRESSMOOR_HOOKS_LIBRARY, dataDir.string() + "/"});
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

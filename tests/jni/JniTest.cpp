// The native library inside a real JVM: the test creates the VM (libjvm) with the Java part and the test driver
// on its class path; the driver loads libtressmoor.so (JNI_OnLoad runs) and exercises the exported callbacks and
// the JNI calls from Java. Each driver check returns "" or a description of the fault.

#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <string>

namespace {

JavaVM* s_vm = nullptr;
JNIEnv* s_env = nullptr;
std::string s_loadError;

std::string callDriver(const char* method, const std::vector<std::string>& args = {}) {
  jclass driver = s_env->FindClass("com/quelmar/test/JniDriver");
  if (!driver) {
    s_env->ExceptionDescribe();
    s_env->ExceptionClear();
    return "driver class not found";
  }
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
    std::string classPath = std::string("-Djava.class.path=") + TRESSMOOR_JAR + ":" + TRESSMOOR_TEST_JAR;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPath.c_str());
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
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("tressmoor-jni-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    s_loadError = callDriver("load", {TRESSMOOR_NATIVE_LIBRARY, TRESSMOOR_HOOKS_LIBRARY, dataDir.string() + "/"});
  }

  void SetUp() override {
    ASSERT_NE(s_vm, nullptr) << s_loadError;
    ASSERT_EQ(s_loadError, "");
  }
};

}  // namespace

TEST_F(Jvm, CipherTextsCrossBothWays) { EXPECT_EQ(callDriver("cipherBothWays"), ""); }

TEST_F(Jvm, RewardedVideoCallbacksReachTheNativeListenerOnTheNextFrameInOrder) {
  EXPECT_EQ(callDriver("rewardedVideoFlow"), "");
}

TEST_F(Jvm, ConsentCallbacksWriteTheStore) { EXPECT_EQ(callDriver("consentWritesTheStore"), ""); }

TEST_F(Jvm, AnalyticsEventsReachJavaAsJsonText) { EXPECT_EQ(callDriver("analyticsReachesJava"), ""); }

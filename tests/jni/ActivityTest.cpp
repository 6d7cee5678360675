// libtressmoor.so as an Android activity drives it, in a real JVM with real GL on an offscreen EGL context: the
// Java driver (ActivityDriver) plays from launch to a cleared stage through com.quelmar.app.TressmoorNative only.
// It runs once as it is and once with -Xcheck:jni; everything the process prints meanwhile is captured, and any
// warning of the JVM fails the test.

#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sends the process's standard output and error to a file while it lives, and gives back what was written.
class OutputCapture {
public:
  explicit OutputCapture(const std::string& path) : _path(path) {
    std::fflush(stdout);
    std::fflush(stderr);
    _out = dup(1);
    _err = dup(2);
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return;
    dup2(fileno(file), 1);
    dup2(fileno(file), 2);
    std::fclose(file);
  }
  // Restores the streams; returns what was printed meanwhile.
  std::string finish() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (_out >= 0) dup2(_out, 1);
    if (_err >= 0) dup2(_err, 2);
    close(_out);
    close(_err);
    _out = _err = -1;
    std::ifstream in(_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  ~OutputCapture() {
    if (_out >= 0) finish();
  }

private:
  std::string _path;
  int _out = -1;
  int _err = -1;
};

std::string describe(JNIEnv* env) {
  if (!env->ExceptionCheck()) return "";
  env->ExceptionDescribe();
  env->ExceptionClear();
  return "a Java exception (printed above)";
}

// The application's classes through their own class loader, as an activity's are: the system class loader
// cannot see them.
jclass loadDriver(JNIEnv* env, std::string* fault) {
  jclass urlClass = env->FindClass("java/net/URL");
  jmethodID urlInit = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  const char* jars[2] = {TRESSMOOR_JAR, TRESSMOOR_TEST_JAR};
  jobjectArray urls = env->NewObjectArray(2, urlClass, nullptr);
  for (int i = 0; i < 2; ++i) {
    jstring location = env->NewStringUTF((std::string("file:") + jars[i]).c_str());
    jobject url = env->NewObject(urlClass, urlInit, location);
    if (!(*fault = describe(env)).empty()) return nullptr;
    env->SetObjectArrayElement(urls, i, url);
  }
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  jobject loader = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  auto driver = static_cast<jclass>(
      env->CallObjectMethod(loader, loadClass, env->NewStringUTF("com.quelmar.test.ActivityDriver")));
  if (!(*fault = describe(env)).empty() || !driver) return nullptr;
  return driver;
}

std::string callDriver(JNIEnv* env, jclass driver, const char* method, const std::vector<std::string>& args) {
  std::string signature = "(";
  for (size_t i = 0; i < args.size(); ++i) signature += "Ljava/lang/String;";
  signature += ")Ljava/lang/String;";
  jmethodID id = env->GetStaticMethodID(driver, method, signature.c_str());
  if (!id) return describe(env) + " (no driver method " + method + ")";
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) values[i].l = env->NewStringUTF(args[i].c_str());
  auto result = static_cast<jstring>(env->CallStaticObjectMethodA(driver, id, values.data()));
  if (env->ExceptionCheck() || !result) return std::string(method) + " threw: " + describe(env);
  const char* chars = env->GetStringUTFChars(result, nullptr);
  std::string text(chars);
  env->ReleaseStringUTFChars(result, chars);
  for (jvalue& value : values) env->DeleteLocalRef(value.l);
  env->DeleteLocalRef(result);
  return text;
}

// Plays the activity in a new JVM (-Xcheck:jni when asked) and checks what it printed. A process can make one JVM
// only, so each test needs a process of its own, as ctest gives it.
void playInANewJvm(bool checkJni) {
  static bool s_vmMade = false;
  if (s_vmMade) GTEST_SKIP() << "one JVM per process: run these tests one at a time (ctest does)";
  s_vmMade = true;
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("tressmoor-activity-" + std::to_string(getpid()));
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work / "data");

  std::string fault, printed;
  {
    OutputCapture capture((work / "output.txt").string());
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>("-Djava.class.path=");
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs init;
    init.version = JNI_VERSION_1_6;
    init.nOptions = checkJni ? 2 : 1;
    init.options = options;
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) {
      fault = "JNI_CreateJavaVM failed";
    } else if (jclass driver = loadDriver(env, &fault)) {
      fault = callDriver(env, driver, "load", {TRESSMOOR_NATIVE_LIBRARY, TRESSMOOR_EGL_LIBRARY});
      if (fault.empty()) {
        fault = callDriver(env, driver, "playFromLaunch",
                           {TRESSMOOR_ASSETS, (work / "data").string() + "/", "540", "960"});
      }
    }
    // The VM stays: it cannot be made again in this process, and its threads outlive the test.
    printed = capture.finish();
  }
  std::fputs(printed.c_str(), stdout);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the JVM warned; its output is above";
  std::filesystem::remove_all(work);
}

}  // namespace

TEST(Jvm, ActivityPlaysFromLaunchToAClearedStageAndEndsWithNothingAlive) { playInANewJvm(false); }

TEST(Jvm, ActivityPlaysUnderCheckJniWithoutAWarning) { playInANewJvm(true); }

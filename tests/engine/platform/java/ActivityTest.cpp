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

#include "JvmHarness.h"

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

// Runs one of the driver's plays (a static String method(assets, dataDir, width, height)) in a new JVM
// (-Xcheck:jni when asked) and checks what it printed. A process can make one JVM only, so each test needs a
// process of its own, as ctest gives it.
void playInANewJvm(const char* play, bool checkJni) {
  static bool s_vmMade = false;
  if (s_vmMade) GTEST_SKIP() << "one JVM per process: run these tests one at a time (ctest does)";
  s_vmMade = true;
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("tressmoor-activity-" + std::to_string(getpid()));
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
    } else if (jclass driver = jvm_harness::loadTestClass(env, "com.quelmar.test.ActivityDriver", &fault)) {
      fault = jvm_harness::callCheck(env, driver, "load", {TRESSMOOR_NATIVE_LIBRARY, TRESSMOOR_EGL_LIBRARY});
      if (fault.empty()) {
        fault =
            jvm_harness::callCheck(env, driver, play, {TRESSMOOR_ASSETS, (work / "data").string() + "/", "540", "960"});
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

TEST(Jvm, ActivityPlaysFromLaunchToAClearedStageAndEndsWithNothingAlive) { playInANewJvm("playFromLaunch", false); }

TEST(Jvm, ActivityPlaysUnderCheckJniWithoutAWarning) { playInANewJvm("playFromLaunch", true); }

TEST(Jvm, ActivityRefusesOrHoldsWhatHostileCallersPassAndPlaysOn) { playInANewJvm("hostileCallers", false); }

// The desktop window's arithmetic (window points to design points, the window size for a display), the GL driver
// preload's hand-over and the desktop loop's refusal to start without a display. No window is opened.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "TestCacheFolder.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/DesktopLoop.h"
#include "engine/platform/sdl/GLDriverPreload.h"
#include "engine/platform/sdl/GLViewSdl.h"

namespace engine {
namespace {

TEST(DesktopWindowMath, WindowPointsBecomeDesignPoints) {
  struct Case {
    const char* name;
    Vec2 window;  // origin top-left, screen units
    Size windowSize;
    Size drawable;  // pixels
    Rect viewport;
    float scale;
    Vec2 expected;  // origin lower-left, design points
  };
  const Case cases[] = {
      {"top-left corner", {0, 0}, {360, 640}, {360, 640}, {0, 0, 360, 640}, 0.5f, {0, 1280}},
      {"bottom-right corner", {360, 640}, {360, 640}, {360, 640}, {0, 0, 360, 640}, 0.5f, {720, 0}},
      {"centre", {180, 320}, {360, 640}, {360, 640}, {0, 0, 360, 640}, 0.5f, {360, 640}},
      {"high-density display", {180, 160}, {360, 640}, {720, 1280}, {0, 0, 720, 1280}, 1.0f, {360, 960}},
      {"viewport offset", {100, 0}, {400, 600}, {400, 600}, {40, 0, 320, 600}, 0.5f, {120, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 p =
        GLViewSdl::windowPointToDesign(c.window, c.windowSize, c.drawable, c.viewport, c.scale, c.scale, Vec2(0, 0));
    EXPECT_NEAR(p.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3);
  }
}

// The window gets at most nine tenths of the usable area. At a height of 1040 that is 936, and 936
// * 9 / 16 = 526.5 rounds to 527. On the narrow display the width limits instead: 400 gives 360,
// and 360 * 16 / 9 = 640.
TEST(DesktopWindowMath, PortraitWindowFitsTheDisplay) {
  struct Case {
    const char* name;
    float aspect;
    int usableW, usableH;
    int width, height;
  };
  const Case cases[] = {
      {"phone on a landscape display", 9.0f / 16.0f, 1920, 1040, 527, 936},
      {"tablet on a landscape display", 3.0f / 4.0f, 1920, 1040, 702, 936},
      {"narrow display limits the width", 9.0f / 16.0f, 400, 1600, 360, 640},
      {"no aspect falls back to the phone's", 0.0f, 1920, 1040, 527, 936},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 0, h = 0;
    GLViewSdl::fitPortrait(c.aspect, c.usableW, c.usableH, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

// Whatever order the loop uses the preload in, it ends holding no display, and the driver it let go still opens a
// display afterwards (the window's, in the game).
TEST(GLDriverPreload, EveryOrderOfUseLetsTheDriverGoAndLeavesItUsable) {
  struct Case {
    const char* name;
    bool waitFirst;
    int releases;
  };
  // The first row never calls release, so the destructor alone has to let the driver go.
  const Case cases[] = {
      {"destroyed while it may still load", false, 0},
      {"released without a wait", false, 1},
      {"waited, then released", true, 1},
      {"released twice", true, 2},
  };
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The query may return null where EGL has no client extensions, so that is checked before a
  // string is built from it.
  const bool surfaceless = clientExtensions &&
                           std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") != std::string::npos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner scope destroys the preload before the display below is opened, so that part runs
      // after the driver was let go.
      GLDriverPreload preload;
      if (c.waitFirst) {
        preload.wait();
        // Only checked after wait, since without it the load may or may not have finished. It
        // succeeds exactly where the surfaceless platform exists.
        EXPECT_EQ(preload.loaded(), surfaceless);
      }
      for (int i = 0; i < c.releases; ++i) {
        preload.release();
        EXPECT_FALSE(preload.loaded());
      }
    }
    // Without that platform there is no display to open here, so only the checks above apply.
    if (!surfaceless) continue;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    ASSERT_NE(getPlatformDisplay, nullptr);
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    ASSERT_TRUE(eglInitialize(display, &major, &minor));
    EXPECT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_NONE};
    ASSERT_TRUE(eglChooseConfig(display, configAttributes, &config, 1, &count));
    ASSERT_GT(count, 0);
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    // Not an ASSERT, so a failure still reaches eglTerminate and the display isn't left open for
    // the next row.
    EXPECT_NE(context, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }
  eglReleaseThread();
}

class NeverLaunched : public Application {
public:
  bool applicationDidFinishLaunching() override {
    launched = true;
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  bool launched = false;
};

// With neither an X11 nor a Wayland display named, the loop has to give up before it launches the
// application. It returns 1 and prints a single line that mentions --headless.
TEST(DesktopLoop, WithoutADisplayItPointsAtHeadlessAndFails) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  NeverLaunched app;
  ::testing::internal::CaptureStderr();
  const int status = runDesktop(app);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(app.launched);
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  // One newline in the captured text means exactly one line of output.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
}

}  // namespace
}  // namespace engine

// The desktop window's arithmetic (window points to design points, the window size for a display) and the
// desktop loop's refusal to start without a display. No window is opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "TestCacheFolder.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/DesktopLoop.h"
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
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
}

}  // namespace
}  // namespace engine

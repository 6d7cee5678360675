// Where the desktop window draws the design area: a window wider than the design's aspect shows it pillarboxed
// (centred, bars at the sides) so none of the design area is cut off; a taller window is used whole. Clicks are
// mapped through the same rectangle. No window is opened.

#include <gtest/gtest.h>

#include "TestCacheFolder.h"
#include "engine/platform/sdl/GLViewSdl.h"
#include "engine/scene/GLView.h"

namespace engine {
namespace {

TEST(WindowLayout, WideWindowsArePillarboxedAndTheDesignStaysWhole) {
  const Size phone(720, 1280);
  const Size tablet(768, 1024);
  struct Case {
    const char* name;
    Size drawable;
    Size design;
    ResolutionPolicy policy;
    Rect expected;
  };
  const Case cases[] = {
      {"landscape window, phone", {900, 600}, phone, ResolutionPolicy::FIXED_WIDTH, {281, 0, 337, 600}},
      {"full-screen display, phone", {1920, 1080}, phone, ResolutionPolicy::FIXED_WIDTH, {656, 0, 607, 1080}},
      {"square window, phone", {800, 800}, phone, ResolutionPolicy::FIXED_WIDTH, {175, 0, 450, 800}},
      {"exact phone shape", {720, 1280}, phone, ResolutionPolicy::FIXED_WIDTH, {0, 0, 720, 1280}},
      {"taller than the phone", {600, 1400}, phone, ResolutionPolicy::FIXED_WIDTH, {0, 0, 600, 1400}},
      {"landscape window, tablet", {900, 600}, tablet, ResolutionPolicy::EXACT_FIT, {225, 0, 450, 600}},
      {"exact tablet shape", {1536, 2048}, tablet, ResolutionPolicy::EXACT_FIT, {0, 0, 1536, 2048}},
      {"no drawable yet", {0, 0}, phone, ResolutionPolicy::FIXED_WIDTH, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect content = GLViewSdl::contentRect(c.drawable, c.design);
    EXPECT_EQ(content, c.expected);
    if (c.drawable.width <= 0) continue;
    // What the frame of that size shows of the design area.
    const ResolutionLayout layout = computeResolutionLayout(content.size, c.design, c.policy);
    if (c.policy == ResolutionPolicy::FIXED_WIDTH) {
      EXPECT_FLOAT_EQ(layout.visibleSize.width, c.design.width);
      EXPECT_GE(layout.visibleSize.height, c.design.height - 1.0f);
    } else if (c.drawable.width * c.design.height > c.drawable.height * c.design.width) {
      // Not stretched sideways.
      EXPECT_NEAR(layout.scaleX / layout.scaleY, 1.0f, 0.01f);
    }
  }
}

TEST(WindowLayout, ClicksMapThroughThePillarbox) {
  struct Case {
    const char* name;
    Vec2 window;  // screen units, origin top-left
    Vec2 design;  // design points, origin lower-left
  };
  // A 900 × 600 window on a display of two pixels per screen unit.
  const Size windowSize(900, 600);
  const Size drawable(1800, 1200);
  const Size phone(720, 1280);
  const Case cases[] = {
      {"centre", {450, 300}, {360, 640}},
      {"top-left of the content", {562 / 2.0f, 0}, {0, 1280}},
      {"bottom-right of the content", {(562 + 675) / 2.0f, 600}, {720, 0}},
      {"left bar", {50, 300}, {-492.8f, 640}},
  };
  const Rect content = GLViewSdl::contentRect(drawable, phone);
  ASSERT_EQ(content, Rect(562, 0, 675, 1200));
  const ResolutionLayout layout = computeResolutionLayout(content.size, phone, ResolutionPolicy::FIXED_WIDTH);
  const Rect viewport(content.origin, layout.viewport.size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 p = GLViewSdl::windowPointToDesign(c.window, windowSize, drawable, viewport, layout.scaleX,
                                                  layout.scaleY, layout.visibleOrigin);
    EXPECT_NEAR(p.x, c.design.x, 1.0f);  // the content is centred to the pixel
    EXPECT_NEAR(p.y, c.design.y, 1.5f);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// After the scenes are laid out for one frame shape, a resize keeps that shape: the running scenes placed their
// nodes for its visible size, so the frame may grow or shrink but must not change its aspect.
TEST(WindowLayout, ResizesKeepTheFrameShapeTheScenesWereLaidOutFor) {
  const float phoneAspect = 9.0f / 16.0f;
  struct Case {
    const char* name;
    Size drawable;
    Rect expected;
  };
  const Case cases[] = {
      {"taller window: bars at the top and bottom", {400, 1000}, {0, 144, 400, 711}},
      {"wider window: bars at the sides", {900, 600}, {281, 0, 337, 600}},
      {"same shape, larger", {1080, 1920}, {0, 0, 1080, 1920}},
      {"full-screen display", {1920, 1080}, {656, 0, 607, 1080}},
      {"no drawable yet", {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect content = GLViewSdl::contentRectOfAspect(c.drawable, phoneAspect);
    EXPECT_EQ(content, c.expected);
    if (c.drawable.width <= 0) continue;
    // The visible design area does not change with the window.
    const ResolutionLayout layout =
        computeResolutionLayout(content.size, Size(720, 1280), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_NEAR(layout.visibleSize.width, 720.0f, 0.01f);
    EXPECT_NEAR(layout.visibleSize.height, 1280.0f, 3.0f);
  }
}

// The tablet's exact fit stretches the design over any window shape, before and after a shape was locked; fixed
// width keeps its content rectangle or its locked shape.
TEST(WindowLayout, ExactFitStretchesOverTheWholeWindow) {
  const Size tablet(960, 1280);
  const Size phone(720, 1280);
  struct Case {
    const char* name;
    Size drawable;
    Size design;
    ResolutionPolicy policy;
    float lockedAspect;
    Rect expected;
  };
  const Case cases[] = {
      {"exact fit, design shape", {768, 1024}, tablet, ResolutionPolicy::EXACT_FIT, 0, {0, 0, 768, 1024}},
      {"exact fit, wider window", {1600, 900}, tablet, ResolutionPolicy::EXACT_FIT, 0.75f, {0, 0, 1600, 900}},
      {"exact fit, taller window", {600, 1400}, tablet, ResolutionPolicy::EXACT_FIT, 0.75f, {0, 0, 600, 1400}},
      {"fixed width, wider window", {900, 600}, phone, ResolutionPolicy::FIXED_WIDTH, 0, {281, 0, 337, 600}},
      {"fixed width, locked shape",
       {400, 1000},
       phone,
       ResolutionPolicy::FIXED_WIDTH,
       9.0f / 16.0f,
       {0, 144, 400, 711}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect frame = GLViewSdl::frameRect(c.drawable, c.design, c.policy, c.lockedAspect);
    EXPECT_EQ(frame, c.expected);
    // Whatever the frame, the scenes keep the design's visible size.
    const ResolutionLayout layout = computeResolutionLayout(frame.size, c.design, c.policy);
    EXPECT_NEAR(layout.visibleSize.width, c.design.width, 0.01f);
    if (c.policy == ResolutionPolicy::EXACT_FIT) {
      EXPECT_EQ(layout.visibleSize.height, c.design.height);
    }
  }
}

}  // namespace
}  // namespace engine

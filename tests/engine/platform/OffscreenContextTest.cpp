// The offscreen OpenGL ES 2 context: the framebuffer the renderer needs, the sizes it cannot have, and contexts
// coming and going on the one EGL display they share, made on one thread and drawn with on another.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "LogCapture.h"
#include "engine/platform/offscreen/OffscreenContext.h"

namespace engine {
namespace {

using Rgba = std::array<uint8_t, 4>;

// Clears the current surface to `color` and reads its top right pixel back.
Rgba clearAndRead(const Rgba& color, int width, int height) {
  glClearColor(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  Rgba pixel{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

class OffscreenContextTest : public ::testing::Test {
protected:
  void SetUp() override { ::setenv("LP_NUM_THREADS", "2", 0); }
};

TEST_F(OffscreenContextTest, TheSurfaceIsRgba8WithAnEightBitStencilOfTheSizeAsked) {
  auto context = OffscreenContext::create(64, 32);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->getWidth(), 64);
  EXPECT_EQ(context->getHeight(), 32);
  for (GLenum bits : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_STENCIL_BITS}) {
    GLint value = 0;
    glGetIntegerv(bits, &value);
    EXPECT_EQ(value, 8) << "GL enum 0x" << std::hex << bits;
  }
  // The first viewport is the surface's size.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 32);
  // Translucent pixels keep their alpha (the screenshots are read back with it).
  EXPECT_EQ(clearAndRead({10, 200, 30, 128}, 64, 32), (Rgba{10, 200, 30, 128}));
}

TEST_F(OffscreenContextTest, ImpossibleSizesGiveNoContextAndOneLineNamingTheCause) {
  struct Case {
    int width, height;
    const char* cause;
  };
  const Case cases[] = {
      {0, 16, "rejected"},
      {16, -4, "rejected"},
      {1 << 20, 16, "larger than the driver's largest surface"},
      {16, 1 << 20, "larger than the driver's largest surface"},
  };
  // A context living meanwhile keeps working: a failed one lets go of no more of the shared display than it took.
  auto living = OffscreenContext::create(8, 8);
  ASSERT_NE(living, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    testing_support::LogCapture log;
    EXPECT_EQ(OffscreenContext::create(c.width, c.height), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.count(c.cause), 1);
  }
  living->makeCurrent();
  EXPECT_EQ(clearAndRead({0, 0, 255, 255}, 8, 8), (Rgba{0, 0, 255, 255}));
}

// Without a driver to load there is no display: no context and one line saying so, and once the driver can be
// found again the next context opens the display as if nothing had failed.
TEST_F(OffscreenContextTest, NoDriverGivesNoContextAndTheNextAttemptOpensTheDisplay) {
  const char* drivers = std::getenv("LIBGL_DRIVERS_PATH");
  const std::string saved = drivers ? drivers : "";
  ::setenv("LIBGL_DRIVERS_PATH", "/nonexistent", 1);
  {
    testing_support::LogCapture log;
    EXPECT_EQ(OffscreenContext::create(16, 16), nullptr);
    EXPECT_EQ(log.count("no EGL display"), 1);
  }
  if (drivers) {
    ::setenv("LIBGL_DRIVERS_PATH", saved.c_str(), 1);
  } else {
    ::unsetenv("LIBGL_DRIVERS_PATH");
  }
  auto context = OffscreenContext::create(16, 16);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(clearAndRead({0, 128, 255, 255}, 16, 16), (Rgba{0, 128, 255, 255}));
}

TEST_F(OffscreenContextTest, ContextsComeAndGoOnTheSharedDisplay) {
  // Made on a thread of its own and released there, it is drawn with here.
  std::unique_ptr<OffscreenContext> made;
  std::thread([&made] {
    made = OffscreenContext::create(16, 16);
    if (made) made->release();
  }).join();
  ASSERT_NE(made, nullptr);
  made->makeCurrent();
  EXPECT_EQ(clearAndRead({255, 0, 0, 255}, 16, 16), (Rgba{255, 0, 0, 255}));

  // A second one, closed while it is current, leaves the first working.
  {
    auto second = OffscreenContext::create(32, 32);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(clearAndRead({0, 255, 0, 255}, 32, 32), (Rgba{0, 255, 0, 255}));
  }
  made->makeCurrent();
  EXPECT_EQ(clearAndRead({0, 0, 255, 255}, 16, 16), (Rgba{0, 0, 255, 255}));

  // After the last one has closed the display, the next opens it again.
  made.reset();
  auto again = OffscreenContext::create(16, 16);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(clearAndRead({255, 255, 0, 255}, 16, 16), (Rgba{255, 255, 0, 255}));
}

}  // namespace
}  // namespace engine

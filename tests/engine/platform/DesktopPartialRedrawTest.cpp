// The desktop window redraws only what changed once EGL says how old its back buffer is (here Mesa's software
// rasteriser on a virtual display, through a preserved swap): before each frame, the window's buffer holds the last
// frame drawn in part; it must equal that frame drawn whole, pixel for pixel. Opens a real window: run under a
// display (ctest uses xvfb-run).

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/DesktopLoop.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/schedule/Scheduler.h"

namespace engine {
namespace {

Texture2D* pattern(int w, int h, uint8_t alpha) {
  Image image;
  EXPECT_TRUE(image.initWithColor(w, h, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, Color4B(uint8_t(4 * x), uint8_t(3 * y), 120, alpha));
  }
  return Texture2D::createWithImage(image);
}

std::vector<uint8_t> readWindow(int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

class MovingApp : public Application {
public:
  static constexpr int kFrames = 40;
  bool applicationDidFinishLaunching() override {
    auto* director = Director::getInstance();
    GLView* view = GLView::create("partial redraw test");
    if (!view) return false;
    director->setOpenGLView(view);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    Scene* scene = Scene::create();
    const Size win = director->getWinSize();
    Sprite* background = Sprite::createWithTexture(pattern(60, 100, 255));
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(win.width / 50);
    scene->addChild(background);
    // Two movers far apart and a still sprite between them.
    Sprite* left = Sprite::createWithTexture(pattern(40, 40, 160));
    left->setPosition(100, 200);
    left->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(600, 240))));
    scene->addChild(left);
    Sprite* right = Sprite::createWithTexture(pattern(30, 50, 255));
    right->setPosition(600, 1100);
    right->runAction(RepeatForever::create(RotateBy::create(1.0f, 1100)));
    scene->addChild(right);
    Sprite* still = Sprite::createWithTexture(pattern(50, 20, 200));
    still->setPosition(300, 600);
    still->setScale(4);
    scene->addChild(still);
    director->runWithScene(scene);
    // Runs before the frame's actions: the window's buffer still holds the last frame.
    director->getScheduler()->schedule([this](float) { check(); }, this, 0, false, "CHECK");
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

  void check() {
    auto* director = Director::getInstance();
    const Size frame = director->getOpenGLView()->getFrameSize();
    const int w = int(frame.width), h = int(frame.height);
    if (director->getTotalFrames() > 1 && director->getRenderer()->getFrameStats().drawCalls > 0) {
      std::vector<Rect> boxes;
      if (director->getDamageTracker()->damageFor(1, &boxes) && !boxes.empty()) ++partialFrames;
      const std::vector<uint8_t> drawnInPart = readWindow(w, h);
      Renderer* renderer = director->getRenderer();
      renderer->beginFrame(director->getWinSize(), director->getResolutionLayout().viewport);
      director->getRunningScene()->visit(renderer, AffineTransform::identity(), 0);
      renderer->endFrame();
      const std::vector<uint8_t> whole = readWindow(w, h);
      for (size_t i = 0; i < whole.size(); i += 4) differing += std::memcmp(&whole[i], &drawnInPart[i], 4) != 0;
    }
    if (++checks == kFrames) director->end();
  }

  int checks = 0;
  int partialFrames = 0;
  long differing = 0;
};

TEST(DesktopPartialRedraw, TheWindowRedrawnInPartShowsTheWholeFrame) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs a display";
  MovingApp app;
  ASSERT_EQ(runDesktop(app), 0);
  EXPECT_TRUE(Director::getInstance()->getOpenGLView()->canRedrawInPart()) << "EGL gives the window's buffer age";
  EXPECT_GT(app.partialFrames, MovingApp::kFrames / 2) << "most frames redraw in part";
  EXPECT_EQ(app.differing, 0);
  Director::getInstance()->getScheduler()->unschedule("CHECK", &app);
  Director::destroyInstance();
}

}  // namespace
}  // namespace engine

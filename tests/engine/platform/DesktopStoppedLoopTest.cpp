// The desktop window loop with a screen shown over the stopped game loop (the stand-in of a full-screen ad): the
// loop keeps stepping and drawing that screen at the frame rate while the game's scheduler and frame count hold,
// and the game goes on when the screen is gone. Opens a real window: run under a display (ctest uses xvfb-run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/DesktopLoop.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

namespace engine {
namespace {

class CountingContent : public Node {
public:
  static CountingContent* create() {
    auto* node = new CountingContent();
    node->init();
    node->autorelease();
    return node;
  }
  void draw(Renderer*, const AffineTransform&, uint32_t) override { ++draws; }
  int draws = 0;
};

// Shown once the game has run a few frames; after kSteps of its own it goes and lets the game run on, which ends
// the loop a few frames later.
class AdLikeScreen : public Director::StoppedLoopScreen {
public:
  static constexpr int kSteps = 30;
  void onTouch(Director::TouchPhase, int, const Vec2&) override {}
  void onKey(EventKeyboard::KeyCode, bool) override {}
  void step(float dt) override {
    ++steps;
    gameTicksSeen.insert(*gameTicks);
    seconds += dt;
    if (steps == kSteps) {
      Director::getInstance()->setStoppedLoopScreen(nullptr);
      Director::getInstance()->startAnimation();
    }
  }
  Node* getContent() override { return content.get(); }
  RefPtr<CountingContent> content{CountingContent::create()};
  int steps = 0;
  double seconds = 0;
  const int* gameTicks = nullptr;
  std::set<int> gameTicksSeen;
};

class GameLikeApp : public Application {
public:
  bool applicationDidFinishLaunching() override {
    auto* director = Director::getInstance();
    if (GLView* view = GLView::create("stopped-loop test")) director->setOpenGLView(view);
    director->runWithScene(Scene::create());
    director->getScheduler()->schedule(
        [this, director](float) {
          ++ticks;
          if (ticks == 5) {
            // What the game does when a full-screen ad opens.
            director->stopAnimation();
            director->setStoppedLoopScreen(&screen);
          }
          if (screen.steps == AdLikeScreen::kSteps && ticks == 10) director->end();
        },
        this, 0, false, "TICK");
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

  GameLikeApp() { screen.gameTicks = &ticks; }
  AdLikeScreen screen;
  int ticks = 0;
};

TEST(DesktopStoppedLoop, TheScreenOverTheStoppedLoopIsSteppedAndDrawnWhileTheGameHolds) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs a display";
  GameLikeApp app;
  ASSERT_EQ(runDesktop(app), 0);
  EXPECT_EQ(app.screen.steps, AdLikeScreen::kSteps);
  // The last step takes the screen away before it would be drawn.
  EXPECT_EQ(app.screen.content->draws, AdLikeScreen::kSteps - 1);
  EXPECT_GT(app.screen.seconds, 0.0);
  // The game ran 5 frames, held for the screen's 30 steps, then ran 5 more.
  EXPECT_EQ(app.screen.gameTicksSeen, std::set<int>{5});
  EXPECT_EQ(app.ticks, 10);
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), 10u);
  Director::getInstance()->getScheduler()->unschedule("TICK", &app);
  Director::destroyInstance();
}

}  // namespace
}  // namespace engine

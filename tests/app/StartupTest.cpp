// The start-up sequence of the application object on a phone and on a tablet, its shutdown, and a second start-up
// in the same process.

#include "ShellFixture.h"

#include "app/AppDelegate.h"
#include "app/Lifetime.h"
#include "engine/platform/headless/GLViewHeadless.h"
#include "engine/scene/GLView.h"
#include "game/GiftManager.h"

using shell_test::ShellTest;

namespace {

class StartupTest : public ShellTest {
protected:
  void TearDown() override {
    engine::GLView::setFactory({});
    ShellTest::TearDown();
  }
};

TEST_F(StartupTest, DesignResolutionFollowsTheDevice) {
  struct Case {
    float frameWidth, frameHeight;
    float designWidth, designHeight;
    engine::ResolutionPolicy policy;
  };
  const Case cases[] = {
      {1536, 2048, 960, 1280, engine::ResolutionPolicy::EXACT_FIT},    // 4:3 tablet
      {1080, 1920, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH},  // 16:9 phone
      {1440, 3120, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH},  // a long phone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameWidth << " x " << c.frameHeight);
    engine::GLView::setFactory([c](const std::string& name) -> engine::GLView* {
      return engine::GLViewHeadless::create(name, c.frameWidth, c.frameHeight);
    });
    {
      AppDelegate app;
      ASSERT_TRUE(app.applicationDidFinishLaunching());
      auto* view = engine::Director::getInstance()->getOpenGLView();
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->getViewName(), "Tressmoor");
      EXPECT_EQ(view->getDesignResolutionSize().width, c.designWidth);
      EXPECT_EQ(view->getDesignResolutionSize().height, c.designHeight);
      EXPECT_EQ(view->getResolutionPolicy(), c.policy);
      EXPECT_EQ(engine::Director::getInstance()->getWinSize().width, c.designWidth);
      EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
      EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
      EXPECT_EQ(SceneManager::getSceneType(), SceneType::SPLASH);
      EXPECT_EQ(quelmar::ReviewHelper::getInstance()->getFirstLockedDay(), 1);
      EXPECT_EQ(quelmar::ReviewHelper::getInstance()->getLockedDay(), 1);
      EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), "1.0.0");
      EXPECT_FALSE(RankingManager::getInstance()->getRecords().empty());
    }
    // The application object's end shuts the shell down.
    EXPECT_FALSE(SceneManager::hasInstance());
    EXPECT_FALSE(QMDirector::hasInstance());
    EXPECT_FALSE(QMAudioEngine::hasInstance());
    endProcess();
  }
}

TEST_F(StartupTest, ShippedPluginConfigurationSetsUpTheAds) {
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  ASSERT_TRUE(quelmar::AdsHelper::hasInstance());
  EXPECT_TRUE(quelmar::AdsHelper::getInstance()->isInitialized());
  EXPECT_FALSE(quelmar::AdsHelper::getInstance()->getConfig().appId.empty());
}

// As the native library's entry points use it: the same process, the same Director, started and shut down twice.
TEST_F(StartupTest, TheProgramStartsAgainAfterItsShutdown) {
  engine::GLView::setFactory(
      [](const std::string& name) -> engine::GLView* { return engine::GLViewHeadless::create(name, 1080, 1920); });
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    startUp();
    EXPECT_EQ(SceneManager::getSceneType(), SceneType::SPLASH);
    EXPECT_TRUE(GiftManager::hasInstance());
    EXPECT_FALSE(RankingManager::getInstance()->getRecords().empty());
    // The splash loads the player's data and the content, then hands over to the title.
    advance(3.6f);
    EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
    EXPECT_EQ(store()->getInt(QMDirector::KEY_RUN_COUNT), run);
    shutDown();
    EXPECT_FALSE(SceneManager::hasInstance());
    EXPECT_FALSE(GiftManager::hasInstance());
    EXPECT_FALSE(QMDirector::hasInstance());
    EXPECT_FALSE(QMAudioEngine::hasInstance());
  }
}

}  // namespace

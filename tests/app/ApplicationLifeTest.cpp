// A whole life of the application object in one process: launch, splash, title with every popup and flow of
// --show opened on it, a game, shutdown. Afterwards no engine object may be left alive.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "TestBase.h"
#include "app/AppDelegate.h"
#include "app/SceneManager.h"
#include "data/GameConfiguration.h"
#include "data/ReviewHelper.h"
#include "data/User.h"
#include "devtools/ShowOption.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/GLViewHeadless.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GiftManager.h"
#include "library/QMAudioEngine.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"

namespace {

class LifecycleTest : public testing_support::TestBase {
protected:
  void SetUp() override { useFolders(); }
  void TearDown() override {
    engine::GLView::setFactory({});
    TestBase::TearDown();
  }
  void useFolders() {
    engine::FileUtils::getInstance()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
    engine::FileUtils::getInstance()->setWritablePath(folder.path());
    engine::KeyValueStore::setPath(folder.file("settings.sqlite"));
  }
  // What the process ends with, and the texture cache, which keeps textures for the whole process.
  void releaseProcess() {
    endProcess();
    engine::java::host::resetHost();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    useFolders();
  }
  static void tap(const engine::Vec2& at) {
    auto* director = engine::Director::getInstance();
    director->queueTouch(engine::Director::TouchPhase::Began, 0, at);
    frame();
    director->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
    frame();
  }
  testing_support::TempFolder folder;
};

TEST_F(LifecycleTest, AFullRunLeavesNoEngineObjectAlive) {
  for (const engine::Size frame : {engine::Size(1080, 1920), engine::Size(1536, 2048)}) {
    SCOPED_TRACE(testing::Message() << frame.width << " x " << frame.height);
    // What earlier tests left in the process-wide singletons is not part of this run.
    releaseProcess();
    const long baseline = engine::Ref::liveCount();
    engine::GLView::setFactory([frame](const std::string& name) -> engine::GLView* {
      return engine::GLViewHeadless::create(name, frame.width, frame.height);
    });
    {
      AppDelegate app;
      ASSERT_TRUE(app.applicationDidFinishLaunching());
      advance(3.6f);
      ASSERT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
      // A fresh install's consent form follows the splash onto the title until it is answered.
      if (engine::java::host::ConsentHost::getInstance()->isShowing()) {
        tap(engine::java::host::ConsentHost::okButtonPosition());
      }
      for (const std::string& name : showOptionNames()) {
        EXPECT_TRUE(openShowTarget(name)) << name;
        advance(0.5f);
      }
      // Every popup goes with the title; then a game runs for a while.
      SceneManager::getInstance()->replace(SceneType::MAIN);
      advance(0.5f);
      const engine::Size win = engine::Director::getInstance()->getWinSize();
      tap(engine::Vec2(win.width / 2, win.height / 2));
      advance(3.0f);
      ASSERT_EQ(SceneManager::getSceneType(), SceneType::GAME);
      engine::Director::getInstance()->end();
    }
    releaseProcess();
    EXPECT_EQ(engine::Ref::liveCount(), baseline);
  }
}

}  // namespace

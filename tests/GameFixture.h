#pragma once
// A fixture for the play-loop tests: a Director with the null renderer at the phone design size, a fresh writable
// folder and store, the small content of tests/fixtures/game/basic as the assets, and helpers that run frames,
// open the game scene and drag finger 0. Every singleton the play loop touches is torn down afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestBase.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/platform/java/host/AnalyticsHost.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/ContentManager.h"
#include "game/ContentResourceHelper.h"
#include "game/Customer.h"
#include "game/Database.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "library/QMAudioEngine.h"
#include "plugins/AdsHelper.h"
#include "popups/PopupManager.h"

namespace game_test {

inline std::string fixture(const std::string& name) { return std::string(TRESSMOOR_TEST_FIXTURES) + "/game/" + name; }

class GameTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    engine::seedRandom(1);
    files()->setAssetsRoot(fixture("basic"));
    files()->setWritablePath(folder.path());
    engine::KeyValueStore::setPath(folder.file("settings.sqlite"));
    engine::Director::getInstance()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
    QMDirector::init();
  }

  void TearDown() override {
    releaseAll();
    files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
  }

  static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
  static engine::Director* director() { return engine::Director::getInstance(); }

  void loadContent() {
    ContentManager::getInstance()->init();
    User::getInstance()->init();
  }

  // Loads the content, opens the game scene and lets its slide-in and the line's fade-in finish.
  GameScene* openGame() {
    loadContent();
    SceneManager::getInstance()->replace(SceneType::GAME);
    advance(1.0f);
    auto* scene = dynamic_cast<GameScene*>(SceneManager::getScene());
    EXPECT_NE(scene, nullptr);
    return scene;
  }

  GameView* view() { return GameManager::getInstance()->getView(); }
  Customer* customer() { return view()->getCustomer(); }

  void press(const engine::Vec2& at) {
    director()->queueTouch(engine::Director::TouchPhase::Began, 0, at);
    frame();
  }
  void move(const engine::Vec2& at) {
    director()->queueTouch(engine::Director::TouchPhase::Moved, 0, at);
    frame();
  }
  void release(const engine::Vec2& at) {
    director()->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
    frame();
  }
  // Finger 0 down at `from`, moves of at most `step` points to each point in turn, then up.
  void drag(const std::vector<engine::Vec2>& points, float step = 7.5f) {
    press(points.front());
    engine::Vec2 at = points.front();
    for (size_t i = 1; i < points.size(); ++i) {
      const engine::Vec2 target = points[i];
      while (at.distance(target) > step) {
        at = at + (target - at) * (step / at.distance(target));
        move(at);
      }
      at = target;
      move(at);
    }
    release(at);
  }

  // The analytics events written so far, as their JSON lines.
  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> events;
    for (const auto& line : engine::java::host::AnalyticsHost::getInstance()->getRecentLines()) {
      if (line.find("\"event\"") != std::string::npos) events.push_back(line);
    }
    return events;
  }

  testing_support::TempFolder folder;
};

}  // namespace game_test

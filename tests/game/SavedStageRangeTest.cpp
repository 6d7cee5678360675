// A saved cleared stage outside the content (a damaged store, or progress from larger content): the title and the
// game's start use it held to 0 … the last stage, with one log line, and the saved value stays as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AroundFixture.h"
#include "app/MainScene.h"
#include "engine/base/Log.h"

using around_test::AroundTest;

namespace {

class SavedStageRangeTest : public AroundTest {
protected:
  void SetUp() override {
    AroundTest::SetUp();
    engine::log::setSink([this](engine::log::Level level, const std::string& line) {
      if (level == engine::log::Level::Warning && line.find("cleared stage") != std::string::npos)
        warnings.push_back(line);
    });
  }
  void TearDown() override {
    engine::log::setSink({});
    AroundTest::TearDown();
  }
  static void saveClearStage(int stage) {
    engine::KeyValueStore::getInstance()->setInt(User::KEY_CLEAR_STAGE, stage);
    engine::KeyValueStore::getInstance()->flush();
  }
  MainScene* title() { return dynamic_cast<MainScene*>(SceneManager::getScene()); }

  std::vector<std::string> warnings;
};

TEST_F(SavedStageRangeTest, TheTitleShowsARealStageForAnySavedValue) {
  loadContent();
  const int last = Database::getInstance()->getLastStage().stage;
  ASSERT_GT(last, 3);
  struct Case {
    int saved;
    int shown;
    size_t warnings;
  };
  // Below range reads as a fresh install (stage 3 shown); above range as everything cleared.
  for (const Case& c : {Case{-5, 3, 1}, Case{9999, last, 1}, Case{last + 1, last, 1}, Case{last, last, 0},
                        Case{2, 2, 0}}) {
    SCOPED_TRACE(c.saved);
    saveClearStage(c.saved);
    warnings.clear();
    // Opened twice: the same bad value is reported once.
    for (int visit = 0; visit < 2; ++visit) {
      openTitle();
      ASSERT_NE(title(), nullptr);
      EXPECT_EQ(title()->getShownStage(), c.shown);
      advance(0.2f);
    }
    EXPECT_EQ(warnings.size(), c.warnings);
    EXPECT_EQ(User::getClearStage(), c.saved);
  }
}

TEST_F(SavedStageRangeTest, AboveRangeTheStartShowsTheUpdateNoticeNotAnEmptyStage) {
  saveClearStage(5000);
  openTitle();
  tap(centre());
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::UPDATE_COMING_SOON), 1);
  advance(1.0f);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  EXPECT_EQ(User::getClearStage(), 5000);
}

TEST_F(SavedStageRangeTest, BelowRangeTheGameStartsAtTheFirstStage) {
  saveClearStage(-6);
  ASSERT_NE(openGame(), nullptr);
  const StageData stage = GameManager::getInstance()->getStage();
  EXPECT_EQ(stage.stage, 1);
  EXPECT_GT(stage.time, 0);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(User::getClearStage(), -6);
}

}  // namespace

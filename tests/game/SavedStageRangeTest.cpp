// A saved cleared stage outside the content (a damaged store, or progress from larger content): the title and the
// game's start use it held to 0 … the last stage, with one log line, and the saved value stays as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "app/MainScene.h"
#include "engine/base/Log.h"

using around_test::ScreensTest;

namespace {

class SavedStageRangeTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    engine::log::setSink([this](engine::log::Level level, const std::string& line) {
      if (level == engine::log::Level::Warning && line.find("cleared stage") != std::string::npos)
        warnings.push_back(line);
    });
  }
  void TearDown() override {
    engine::log::setSink({});
    ScreensTest::TearDown();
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
  for (const Case& c :
       {Case{-5, 3, 1}, Case{9999, last, 1}, Case{last + 1, last, 1}, Case{last, last, 0}, Case{2, 2, 0}}) {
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

// The shipped assets with other stage files: every file and folder is a link to the shipped one, except the
// stage files, which say what the test writes.
class ContentNumbersTest : public SavedStageRangeTest {
protected:
  void useStages(const std::vector<std::string>& stageFiles) {
    namespace fs = std::filesystem;
    const fs::path shipped(TRESSMOOR_DEFAULT_ASSETS_DIR);
    const fs::path root(assets.path());
    for (const auto& entry : fs::directory_iterator(shipped)) {
      const fs::path name = entry.path().filename();
      if (name != "content") fs::create_directory_symlink(entry.path(), root / name);
    }
    fs::create_directories(root / "content" / "data");
    for (const auto& entry : fs::directory_iterator(shipped / "content")) {
      const fs::path name = entry.path().filename();
      if (name != "data") fs::create_symlink(entry.path(), root / "content" / name);
    }
    fs::create_symlink(shipped / "content/data/customer.json", root / "content/data/customer.json");
    for (size_t i = 0; i < stageFiles.size(); ++i) {
      char name[64];
      std::snprintf(name, sizeof(name), "content/data/stage_%03d.json", static_cast<int>(i + 1));
      std::ofstream(root / name) << stageFiles[i];
    }
    files()->setAssetsRoot(assets.path());
  }

  testing_support::TempFolder assets;
};

TEST_F(ContentNumbersTest, AFreshInstallStartsTheLowestStageTheContentHas) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int first;
    int next;  // after clearing the first; 0 when the first is the last
  };
  const Case cases[] = {
      {"three files all numbered 2",
       {R"({"stage": 2, "time": 20})", R"({"stage": 2, "time": 20})", R"({"stage": 2, "time": 20})"},
       2,
       0},
      {"numbers from 5",
       {R"({"stage": 5, "time": 20})", R"({"stage": 6, "time": 20})", R"({"stage": 7, "time": 20})"},
       5,
       6},
      {"a gap after the first", {R"({"stage": 3, "time": 20})", R"({"stage": 8, "time": 20})"}, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useStages(c.files);
    openTitle();
    ASSERT_NE(title(), nullptr);
    EXPECT_NE(Database::getInstance()->getStage(title()->getShownStage()).stage, 0) << "the title shows a real stage";

    SceneManager::getInstance()->replace(SceneType::GAME);
    advance(1.0f);
    ASSERT_EQ(SceneManager::getSceneType(), SceneType::GAME);
    const StageData stage = GameManager::getInstance()->getStage();
    EXPECT_EQ(stage.stage, c.first);
    EXPECT_GT(stage.time, 0);
    EXPECT_FALSE(stage.background.empty());
    EXPECT_TRUE(warnings.empty()) << "a fresh install is no bad saved value";

    GameManager::onStageClear(false);
    EXPECT_EQ(User::getClearStage(), c.first);
    if (c.next != 0) {
      GameManager::onMoveNextStage();
      EXPECT_EQ(GameManager::getInstance()->getStage().stage, c.next);
    } else {
      EXPECT_EQ(Database::getInstance()->getLastStage().stage, c.first);
    }

    // The next launch of this case starts from a fresh install again.
    engine::Director::getInstance()->getRunningScene()->removeAllChildren();
    GameManager::destroyInstance();
    SceneManager::destroyInstance();
    ContentManager::destroyInstance();
    Database::destroyInstance();
    User::resetClearStage();
    std::filesystem::remove_all(assets.path());
    std::filesystem::create_directories(assets.path());
  }
}

}  // namespace

// Damaged stage files: each still gives a playable stage numbered after its file, with one log line, while
// readable files keep their own numbers and clocks; no stage files at all is reported as an error; a missing or
// damaged line image is reported once however often its stage is retried.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/base/Log.h"

using game_test::GameTest;

namespace {

class DamagedStageTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directories(content.file("content/data"));
    engine::log::setSink([this](engine::log::Level level, const std::string& line) {
      if (line.find("stage") != std::string::npos) logged.push_back({level, line});
    });
  }
  void TearDown() override {
    engine::log::setSink({});
    GameTest::TearDown();
  }

  void writeStage(int n, const std::string& text) {
    char name[40];
    std::snprintf(name, sizeof(name), "content/data/stage_%03d.json", n);
    std::ofstream(content.file(name)) << text;
  }
  void load() {
    files()->setAssetsRoot(content.path());
    Database::getInstance()->init();
  }

  struct Line {
    engine::log::Level level;
    std::string text;
  };
  testing_support::TempFolder content;
  std::vector<Line> logged;
};

TEST_F(DamagedStageTest, ADamagedFileTakesItsFileNumberAndAUsableClock) {
  struct Case {
    const char* text;
    float time;
    bool logs;
  };
  // Written as file 002 between two good files.
  const Case cases[] = {
      {"[1,2", 60, true},            // cut short: not JSON
      {"[1, 2]", 60, true},          // JSON but not an object
      {"{\"time\": 20}", 20, true},  // no stage: its own clock is kept
      {"{\"stage\": 0, \"time\": 0}", 60, true},
      {"{\"stage\": -4, \"time\": -1}", 60, true},
      {"{\"stage\": \"2\", \"time\": 15}", 15, true},  // a number written as text is no stage number
      {"{\"stage\": 2}", 0, false},                    // a readable file keeps its rules, absent time included
      {"{\"stage\": 2, \"time\": 25}", 25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeStage(1, "{\"stage\": 1, \"time\": 30}");
    writeStage(2, c.text);
    writeStage(3, "{\"stage\": 3, \"time\": 40}");
    logged.clear();
    load();
    const auto stages = Database::getInstance()->getStages();
    ASSERT_EQ(stages.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stages[i].stage, i + 1);
    EXPECT_EQ(Database::getInstance()->getFirstStage().stage, 1);
    EXPECT_EQ(Database::getInstance()->getStage(1).time, 30);
    EXPECT_EQ(Database::getInstance()->getStage(2).time, c.time);
    EXPECT_EQ(Database::getInstance()->getStage(2).missionPointSize, 50);
    EXPECT_EQ(Database::getInstance()->getStage(3).time, 40);
    ASSERT_EQ(logged.size(), c.logs ? 1u : 0u);
    if (c.logs) {
      EXPECT_EQ(logged[0].level, engine::log::Level::Warning);
      EXPECT_NE(logged[0].text.find("stage_002.json"), std::string::npos) << logged[0].text;
    }
    Database::destroyInstance();
  }
}

TEST_F(DamagedStageTest, ADamagedLateStageGetsTheNarrowHitArea) {
  for (int n = 1; n <= 11; ++n) writeStage(n, "{\"stage\": " + std::to_string(n) + ", \"time\": 10}");
  writeStage(11, "garbage");
  load();
  EXPECT_EQ(Database::getInstance()->getLastStage().stage, 11);
  EXPECT_EQ(Database::getInstance()->getStage(11).missionPointSize, 45);
  EXPECT_EQ(Database::getInstance()->getStage(11).time, 60);
}

TEST_F(DamagedStageTest, NoStageFileIsOneErrorLine) {
  load();
  EXPECT_TRUE(Database::getInstance()->getStages().empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].level, engine::log::Level::Error);
  EXPECT_NE(logged[0].text.find("stage_001.json"), std::string::npos) << logged[0].text;
}

TEST_F(DamagedStageTest, ADamagedLineImageIsReportedOnceWhateverTheRetries) {
  const std::string line = "content/tress_stage_001_line_front.png";
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "damaged");
    std::filesystem::remove_all(content.path());
    std::filesystem::copy(game_test::fixture("basic"), content.path(), std::filesystem::copy_options::recursive);
    if (missing) {
      std::filesystem::remove(content.file(line));
    } else {
      std::ofstream(content.file(line), std::ios::trunc) << "not a PNG";
    }
    files()->setAssetsRoot(content.path());
    logged.clear();
    ASSERT_NE(openGame(), nullptr);
    for (int retry = 0; retry < 3; ++retry) {
      GameManager::onStageRestart();
      advance(0.6f);
    }
    int lines = 0;
    for (const auto& l : logged) lines += l.text.find(line) != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(customer()->getPoints().getMissionPointCount(), 0u) << "nothing to cut, nothing sampled";
    engine::Director::getInstance()->getRunningScene()->removeAllChildren();
    GameManager::destroyInstance();
    SceneManager::destroyInstance();
    ContentManager::destroyInstance();
    Database::destroyInstance();
  }
}

}  // namespace

// Content loading: stage order and gaps, hit-area sizes, times, customers, colours and the drawn assignments.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "LogCapture.h"
#include "engine/base/Log.h"

using game_test::GameTest;

// Loads small sets of content files through the Database singleton and checks the records it hands
// out: stages, customers, colours and backgrounds. A test that needs other content than the
// fixture's own points the assets root at it first, because Database::init is what reads the
// files; the queries come after that. Damaged or absent content is expected to end in default
// records or empty lists, and two of the tests also count the log lines a load produces.
class DatabaseTest : public GameTest {};

TEST_F(DatabaseTest, StagesSortedWithHitAreaAndTime) {
  Database::getInstance()->init();
  const auto stages = Database::getInstance()->getStages();
  struct Expected {
    int stage;
    float time;
    float missionPointSize;
  };
  // Files 001/002/003 hold stages 2 (time 30.0), 1 (time 30) and 3 (no time).
  const Expected expected[] = {{1, 30, 50}, {2, 30, 50}, {3, 0, 50}};
  // An assertion rather than an expectation: the loop below indexes three entries, so a shorter
  // list has to end the test here.
  ASSERT_EQ(stages.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(stages[i].stage, expected[i].stage) << i;
    EXPECT_EQ(stages[i].time, expected[i].time) << i;
    EXPECT_EQ(stages[i].missionPointSize, expected[i].missionPointSize) << i;
  }
  EXPECT_EQ(Database::getInstance()->getFirstStage().stage, 1);
  EXPECT_EQ(Database::getInstance()->getLastStage().stage, 3);
  EXPECT_EQ(Database::getInstance()->getStage(2).time, 30);
  // Asking for a stage that was not loaded gives a default record, recognisable by stage number 0.
  EXPECT_EQ(Database::getInstance()->getStage(7).stage, 0);
}

// Checks both sides of the boundary: stage 10 still has the wide area of 50, stage 11 is the first
// with 45.
TEST_F(DatabaseTest, HitAreaNarrowsAfterStageTen) {
  files()->setAssetsRoot(game_test::fixture("sizes"));
  Database::getInstance()->init();
  EXPECT_EQ(Database::getInstance()->getStage(10).missionPointSize, 50);
  EXPECT_EQ(Database::getInstance()->getStage(11).missionPointSize, 45);
  EXPECT_EQ(Database::getInstance()->getStage(10).time, 12);
}

TEST_F(DatabaseTest, StageFilesStopAtTheFirstGap) {
  files()->setAssetsRoot(game_test::fixture("gap"));
  Database::getInstance()->init();
  const auto stages = Database::getInstance()->getStages();
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[1].stage, 2);
  EXPECT_TRUE(Database::getInstance()->getCustomers().empty());
  EXPECT_TRUE(Database::getInstance()->getCustomerBodyColors().empty());
}

TEST_F(DatabaseTest, BrokenFilesLogAndFallBackWithoutFault) {
  std::vector<std::string> warnings;
  // The sink writes into a local vector by reference, so it is taken out right after the load,
  // before any assertion can leave the test.
  engine::log::setSink([&](engine::log::Level level, const std::string& line) {
    if (level == engine::log::Level::Warning) warnings.push_back(line);
  });
  files()->setAssetsRoot(game_test::fixture("broken"));
  Database::getInstance()->init();
  engine::log::setSink({});
  EXPECT_TRUE(Database::getInstance()->getCustomers().empty());
  const auto stages = Database::getInstance()->getStages();
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0].stage, 1);  // the unreadable file plays as its file number
  EXPECT_EQ(stages[1].stage, 2);
  EXPECT_EQ(stages[1].time, 0);  // a time that is not a number reads as none
  EXPECT_EQ(warnings.size(), 2u);
}

// With an empty list, the first and last stage are default records too, so callers can ask for
// them without checking the list.
TEST_F(DatabaseTest, NoContentGivesDefaultRecords) {
  files()->setAssetsRoot(folder.path());
  Database::getInstance()->init();
  EXPECT_TRUE(Database::getInstance()->getStages().empty());
  EXPECT_EQ(Database::getInstance()->getLastStage().stage, 0);
  EXPECT_EQ(Database::getInstance()->getFirstStage().stage, 0);
}

TEST_F(DatabaseTest, CustomersColoursAndAssignments) {
  Database::getInstance()->init();
  const auto customers = Database::getInstance()->getCustomers();
  ASSERT_EQ(customers.size(), 3u);
  EXPECT_EQ(customers[0].customerId, "ann");
  EXPECT_EQ(customers[0].hairColor, engine::Color3B(10, 20, 30));
  EXPECT_EQ(customers[0].hairParticleColor, engine::Color3B(40, 50, 60));
  // A colour of another shape reads as white.
  EXPECT_EQ(customers[2].hairColor, engine::Color3B::WHITE);
  EXPECT_EQ(Database::getInstance()->getCustomerBodyColors()[1], engine::Color3B(0, 200, 0));

  const auto backgrounds = ContentResourceHelper::getInstance()->getStageBackgrounds();
  ASSERT_EQ(backgrounds.size(), 2u);
  // Looks for the relative part only, since the returned path may carry the assets root in front.
  EXPECT_NE(backgrounds[0].find("content/tress_game_bg_01.png"), std::string::npos);
  // Three stages drawn from three customers in one run: each customer once, and never "ann" first.
  const auto stages = Database::getInstance()->getStages();
  EXPECT_NE(stages[0].customer.customerId, "ann");
  EXPECT_NE(stages[0].customer.customerId, stages[1].customer.customerId);
  EXPECT_NE(stages[1].customer.customerId, stages[2].customer.customerId);
  for (const auto& stage : stages) EXPECT_FALSE(stage.background.empty());
}

// The content database reads at most 9,999 stage files and 99 stage backgrounds; content cut off by either cap
// is said in one line that names the first file left out, and content within the caps says nothing.
TEST_F(DatabaseTest, ContentCutOffByACapIsOneLine) {
  namespace fs = std::filesystem;
  const fs::path root(folder.path());
  fs::create_directories(root / "content/data");
  fs::copy_file(game_test::fixture("basic/content/data/customer.json"), root / "content/data/customer.json");
  const fs::path background = game_test::fixture("basic/content/tress_game_bg_01.png");
  // The width in the format is a minimum: 7 becomes stage_007.json, while 10000 keeps all five
  // digits as stage_10000.json, the name searched for in the log below.
  auto stageFile = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof(name), "stage_%03d.json", n);
    return root / "content/data" / name;
  };
  auto backgroundFile = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof(name), "tress_game_bg_%02d.png", n);
    return root / "content" / name;
  };
  // One file more than each cap, so number 10000 and background 100 are the first ones left out.
  for (int n = 1; n <= 10000; ++n) std::ofstream(stageFile(n)) << R"({"stage": )" << n << R"(, "time": 20})";
  // Links to a single image stand in for a hundred copies of it.
  for (int n = 1; n <= 100; ++n) fs::create_symlink(background, backgroundFile(n));
  files()->setAssetsRoot(folder.path());

  struct Case {
    const char* name;
    int stageFiles;
    int backgroundFiles;
    int stageLines;
    int backgroundLines;
  };
  const Case cases[] = {
      {"both over their caps", 10000, 100, 1, 1},
      {"both at their caps", 9999, 99, 0, 0},
  };
  // The order of the cases matters: they share one folder, and files are only ever removed, so the
  // case over the caps must run before the one exactly at them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stageFiles < 10000) fs::remove(stageFile(10000));
    if (c.backgroundFiles < 100) fs::remove(backgroundFile(100));
    // A new capture for each case, in place before the load, so the counts start from zero.
    testing_support::LogCapture log;
    Database::getInstance()->init();
    // Asked again, as every stage's background draw does: still one line.
    EXPECT_EQ(ContentResourceHelper::getInstance()->getStageBackgrounds().size(), 99u);
    EXPECT_EQ(ContentResourceHelper::getInstance()->getStageBackgrounds().size(), 99u);
    EXPECT_EQ(Database::getInstance()->getStages().size(), 9999u);
    EXPECT_EQ(Database::getInstance()->getLastStage().stage, 9999);
    EXPECT_EQ(log.count("stage_10000.json"), c.stageLines);
    EXPECT_EQ(log.count("tress_game_bg_100.png"), c.backgroundLines);
    // The total must match as well, 2 lines and then 0, so an unrelated message also fails the
    // case.
    EXPECT_EQ(int(log.lines.size()), c.stageLines + c.backgroundLines);
    // Lets the next case load into a new instance.
    Database::destroyInstance();
  }
}

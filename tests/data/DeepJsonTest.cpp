// Every reader of JSON in the game, fed a hostile nesting depth (a text of some 200,000 opened arrays): none may
// exhaust the stack; each gives the default of what it reads, with one log line where the game logs. The stored
// ranking is read back at launch from the store on disk, which the refusal must leave as it was.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "LogCapture.h"
#include "ShellFixture.h"
#include "app/AppDelegate.h"
#include "data/QMSecurity.h"
#include "engine/base/Json.h"
#include "engine/platform/headless/GLViewHeadless.h"
#include "engine/platform/headless/ScenarioScript.h"
#include "engine/platform/java/host/AnalyticsHost.h"
#include "engine/scene/GLView.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/ContentResourceHelper.h"
#include "game/Database.h"
#include "library/QMJSON.h"

using shell_test::ShellTest;

namespace {

const std::string kDeep(200000, '[');
const char* const kRefused = "nesting deeper than";

class DeepJsonTest : public ShellTest {
protected:
  void TearDown() override {
    engine::GLView::setFactory({});
    engine::FileUtils::getInstance()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
    ShellTest::TearDown();
  }

  // Content with one good stage file and one good customer file, then `name` overwritten with `text`.
  Database* contentWith(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(content.file("content/data"));
    std::ofstream(content.file("content/data/customer.json"))
        << R"({"customers": [{"customer_id": "a", "hair_color": "1,2,3", "hair_particle_color": "4,5,6"}],
              "body_colors": ["7,8,9"]})";
    std::ofstream(content.file("content/data/stage_001.json")) << R"({"stage": 1, "time": 30})";
    std::ofstream(content.file("content/data/" + name)) << text;
    engine::FileUtils::getInstance()->setAssetsRoot(content.path());
    Database::destroyInstance();
    Database::getInstance()->init();
    return Database::getInstance();
  }

  testing_support::TempFolder content;
};

TEST_F(DeepJsonTest, EveryReaderRefusesItAndKeepsItsDefault) {
  struct Case {
    const char* reader;
    std::function<bool()> readsDefault;
    const char* logged;  // the reader's one log line, which names the refusal where the reader says why
  };
  const Case cases[] = {
      {"the bounded reader itself", [] { return QMJSON::parse(kDeep).HasParseError() && !QMJSON::isJSON(kDeep); },
       nullptr},
      {"a stage file",
       [this] {
         // Plays as the stage of its file number with the damaged stage's clock.
         const auto stages = contentWith("stage_001.json", kDeep)->getStages();
         return stages.size() == 1 && stages[0].stage == 1 && stages[0].time == 60;
       },
       "stage_001.json is not a JSON object: nesting deeper than 64 levels"},
      {"customer.json",
       [this] {
         auto* database = contentWith("customer.json", kDeep);
         return database->getCustomers().empty() && database->getCustomerBodyColors().empty() &&
                database->getStages().size() == 1;
       },
       "customer.json is missing or not a JSON object: nesting deeper than 64 levels"},
      {"game_config.json",
       [] {
         auto* configuration = GameConfiguration::getInstance();
         configuration->parse(kDeep);
         return configuration->getMaxScore() == 0 && configuration->getFirstCoin() == 0 &&
                configuration->getStoreUrl().empty() && configuration->getMoreGamesUrl().empty();
       },
       "game configuration is not a JSON object: nesting deeper than 64 levels"},
      {"plugin_config.json, enciphered as it is packaged",
       [] {
         const std::string key = QMSecurity::configurationKey();
         quelmar::PluginManager::getInstance()->init(
             QMSecurity::decryptAES256(QMSecurity::encryptAES256(kDeep, key), key));
         return !quelmar::AdsHelper::hasInstance();
       },
       "plugin configuration is not a JSON object: nesting deeper than 64 levels"},
      {"a scenario expect value (compared as its text)",
       [] {
         rapidjson::Document dump = engine::json::parse(R"({"scene": "GAME"})");
         std::string message;
         return !engine::ScenarioScript::evaluateExpect(dump, "scene", "==", kDeep, &message) &&
                engine::ScenarioScript::evaluateExpect(dump, "scene", "!=", kDeep, &message);
       },
       nullptr},
      {"analytics event parameters",
       [] {
         // Within the parameter size bound, so that the text reaches the reader.
         const std::string deep(engine::java::host::AnalyticsHost::MAX_PARAMETERS_SIZE - 1, '[');
         auto* host = engine::java::host::AnalyticsHost::getInstance();
         host->logEvent("stage_clear", deep);
         return !host->getRecentLines().empty() &&
                host->getRecentLines().back().find("\"params\":{}") != std::string::npos;
       },
       "parameters of 'stage_clear' are not a JSON object"},
      {"a skeleton atlas",
       [] {
         std::string error;
         return !engine::skeleton::Atlas::parse(kDeep, "", false, &error) && error.find(kRefused) != std::string::npos;
       },
       nullptr},
      {"a skeleton file",
       [] {
         std::string error;
         auto atlas =
             engine::skeleton::Atlas::parse(R"({"pages": [{"image": "a.png", "regions": {}}]})", "", false, &error);
         return atlas && !engine::skeleton::SkeletonData::parse(kDeep, std::move(atlas), 1, &error) &&
                error.find(kRefused) != std::string::npos;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    testing_support::LogCapture log;
    EXPECT_TRUE(c.readsDefault());
    if (c.logged) {
      EXPECT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.count(c.logged), 1);
    } else {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

TEST_F(DeepJsonTest, AStoredRankingIsRefusedAtEveryLaunchAndKeptAsItWas) {
  store()->setString(RankingManager::KEY_RANKING, kDeep);
  store()->flush();
  engine::KeyValueStore::destroyInstance();
  engine::GLView::setFactory(
      [](const std::string& name) -> engine::GLView* { return engine::GLViewHeadless::create(name, 1080, 1920); });
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    testing_support::LogCapture log;
    {
      AppDelegate app;
      ASSERT_TRUE(app.applicationDidFinishLaunching());
      EXPECT_TRUE(RankingManager::getInstance()->getRecords().empty());
      EXPECT_EQ(RankingManager::getInstance()->getNewRanking(1000000), -1);
    }
    EXPECT_EQ(log.count("stored ranking is not a JSON array: nesting deeper than"), 1);
    endProcess();
    // The refused text is neither replaced by the built-in table nor moved aside with the store.
    EXPECT_EQ(store()->getString(RankingManager::KEY_RANKING), kDeep);
  }
}

}  // namespace

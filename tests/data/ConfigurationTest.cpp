// The game configuration: the copy into the writable folder and its version rule, parsing, the JSON helpers
// and the digest.

#include "ShellFixture.h"

#include <filesystem>
#include <fstream>

#include "data/QMSecurity.h"
#include "library/QMJSON.h"
#include "library/QMStringUtils.h"

using shell_test::ShellTest;

namespace {

// Checks how the packaged configuration reaches the writable folder and the game's settings, then
// the JSON and digest helpers beneath that. This fixture gives each test its own assets folder
// with a packaged file in it, and points the shared FileUtils there until TearDown. The tests then
// vary three things: the packaged bytes, the installed copy and the stored version. Tests of
// parsing drop the GameConfiguration singleton before each case, because its values would
// otherwise carry over.
class PatchManagerTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // FileUtils is shared by the whole process, so the old root is kept for TearDown to put back.
    previousAssets = engine::FileUtils::getInstance()->getAssetsRoot();
    std::filesystem::create_directories(assets.path() + "config");
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before a test reads them.
    std::ofstream(assets.file("config/game_config.json"), std::ios::binary) << kPackaged;
    engine::FileUtils::getInstance()->setAssetsRoot(assets.path());
  }
  void TearDown() override {
    engine::FileUtils::getInstance()->setAssetsRoot(previousAssets);
    ShellTest::TearDown();
  }
  std::string copyPath() const { return folder.file("game_config.json"); }
  std::string copied() const { return QMStringUtils::readTextFile(copyPath()); }

  // The copy tests compare these bytes unread, so they need not decipher to anything. The patch
  // test writes its own content instead.
  static constexpr const char* kPackaged = "ZW5jaXBoZXJlZA==:packaged-bytes";
  testing_support::TempFolder assets;
  std::string previousAssets;
};

TEST_F(PatchManagerTest, FirstLaunchCopiesThePackagedBytes) {
  PatchManager::getInstance()->init();
  EXPECT_EQ(copied(), kPackaged);
  EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), "1.0.0");
}

TEST_F(PatchManagerTest, StoredVersionDecidesWhetherAnExistingCopyIsReplaced) {
  struct Case {
    const char* storedVersion;
    bool replaced;
  };
  const Case cases[] = {
      {"", true},       {"0.9.9", true}, {"1.0", true},      {"1.0.0", false},
      {"1.0.1", false}, {"2.0", false},  {"1.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedVersion);
    // Both the copy and the version are reset in each pass, since a replacement in the previous
    // case has changed them.
    QMStringUtils::writeTextFile(copyPath(), "old copy");
    PatchManager::setExternalConfigFileVersion(c.storedVersion);
    PatchManager::getInstance()->copyConfigFile();
    EXPECT_EQ(copied(), c.replaced ? kPackaged : "old copy");
    // A copy that is kept also keeps its version: a stored "1.0.1" is not lowered to "1.0.0".
    EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), c.replaced ? "1.0.0" : c.storedVersion);
  }
}

TEST_F(PatchManagerTest, MissingCopyIsInstalledWhateverTheStoredVersion) {
  // A version this high would protect an existing copy, so the install below can come only from
  // the file being absent.
  PatchManager::setExternalConfigFileVersion("9.9.9");
  PatchManager::getInstance()->copyConfigFile();
  EXPECT_EQ(copied(), kPackaged);
  EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), "1.0.0");
}

TEST_F(PatchManagerTest, FailedWriteIsRetriedAtTheNextLaunch) {
  const std::string missing = folder.path() + "not-yet/";
  // The folder does not exist yet, which makes the write of the copy fail.
  engine::FileUtils::getInstance()->setWritablePath(missing);
  PatchManager::getInstance()->copyConfigFile();
  EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), "1.0.0");  // written even though the copy failed
  std::filesystem::create_directories(missing);
  // The stored version already equals the packaged one here, so the retry depends on the missing
  // file and not on the version.
  PatchManager::getInstance()->copyConfigFile();
  EXPECT_EQ(QMStringUtils::readTextFile(missing + "game_config.json"), kPackaged);
}

TEST_F(PatchManagerTest, UnreadablePackagedFileKeepsTheCopyAndItsVersion) {
  struct Case {
    const char* copy;  // nullptr: no copy installed
    const char* storedVersion;
  };
  const Case cases[] = {{nullptr, ""}, {"old copy", "0.9.9"}, {"old copy", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy ? c.copy : "no copy");
    // Removing a file that is not there is no error, so this also serves the first case, where
    // nothing has been installed.
    std::filesystem::remove(copyPath());
    if (c.copy) QMStringUtils::writeTextFile(copyPath(), c.copy);
    PatchManager::setExternalConfigFileVersion(c.storedVersion);
    // Removed only after the copy and version are in place, so that the call below meets an
    // installed state with no source to copy from.
    std::filesystem::remove(assets.file("config/game_config.json"));
    PatchManager::getInstance()->copyConfigFile();
    EXPECT_EQ(std::filesystem::exists(copyPath()), c.copy != nullptr);
    if (c.copy) {
      EXPECT_EQ(copied(), c.copy);
    }
    // The version must stay as it was. Had it risen to 1.0.0, the old copy would look current and
    // the second copyConfigFile below would leave it in place.
    EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), c.storedVersion);

    // Once the packaged file reads again, the next launch installs it.
    std::ofstream(assets.file("config/game_config.json"), std::ios::binary) << kPackaged;
    PatchManager::getInstance()->copyConfigFile();
    EXPECT_EQ(copied(), kPackaged);
    EXPECT_EQ(PatchManager::getExternalConfigFileVersion(), "1.0.0");
  }
}

TEST_F(PatchManagerTest, PatchDeciphersThePackagedFileWithTheBuildKey) {
  const std::string plain =
      R"({"android":{"store":"https://s","more_games":"https://m"},"first_coin":40,"max_score":9})";
  struct Case {
    const char* name;
    std::string packaged;
    bool loaded;
  };
  // The second key has 32 characters like the build's own, so it differs in value and not in
  // length. Unenciphered JSON is refused too, even though its text would parse.
  const Case cases[] = {
      {"the build key", QMSecurity::encryptAES256(plain, QMSecurity::configurationKey()), true},
      {"another key", QMSecurity::encryptAES256(plain, "vutsrqponmlkjihgfedcba9876543210"), false},
      {"plain JSON", plain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Catches a failed encryption here, which would otherwise look like a refused file in the
    // cases that expect defaults.
    ASSERT_FALSE(c.packaged.empty());
    std::ofstream(assets.file("config/game_config.json"), std::ios::binary | std::ios::trunc) << c.packaged;
    // The first case loads 40 and 9. Without a new instance those values could remain and hide
    // what the later cases really read.
    GameConfiguration::destroyInstance();
    PatchManager::getInstance()->patch();
    auto* config = GameConfiguration::getInstance();
    EXPECT_EQ(config->getStoreUrl(), c.loaded ? "https://s" : "");
    EXPECT_EQ(config->getMoreGamesUrl(), c.loaded ? "https://m" : "");
    EXPECT_EQ(config->getFirstCoin(), c.loaded ? 40 : 0);
    EXPECT_EQ(config->getMaxScore(), c.loaded ? 9 : 0);
  }
}

class GameConfigurationParse : public testing_support::TestBase {};

TEST_F(GameConfigurationParse, MembersAndTheirDefaults) {
  struct Case {
    const char* json;
    const char* store;
    const char* moreGames;
    int firstCoin;
    int maxScore;
  };
  // Each member falls back by itself: a wrong type, such as the string "100" for a number, gives 0
  // or an empty string without spoiling its neighbours. Fractions are cut before the range
  // matters, so 2.9 gives 2 and 2147483647.5 still fits as 2147483647, while 4294967295 and 1e20
  // are beyond an int and give 0.
  const Case cases[] = {
      {R"({"android":{"store":"https://s","more_games":"https://m"},"first_coin":100,"max_score":999999})", "https://s",
       "https://m", 100, 999999},
      {R"({"android":{"store":"https://s"},"first_coin":5})", "https://s", "", 5, 0},
      {R"({"ios":{"store":"https://s"},"max_score":7})", "", "", 0, 7},
      {R"({"android":"not an object","first_coin":"100"})", "", "", 0, 0},
      {"", "", "", 0, 0},
      {"{broken", "", "", 0, 0},
      {"[1,2]", "", "", 0, 0},
      {R"({"first_coin":2.9,"max_score":2147483647.5})", "", "", 2, 2147483647},
      {R"({"first_coin":-3000000000,"max_score":4294967295})", "", "", 0, 0},
      {R"({"first_coin":1e20,"max_score":-1e300})", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    GameConfiguration::destroyInstance();
    auto* config = GameConfiguration::getInstance();
    config->parse(c.json);
    EXPECT_EQ(config->getStoreUrl(), c.store);
    EXPECT_EQ(config->getMoreGamesUrl(), c.moreGames);
    EXPECT_EQ(config->getFirstCoin(), c.firstCoin);
    EXPECT_EQ(config->getMaxScore(), c.maxScore);
  }
}

TEST(QMJSONTest, ToJSONOfVariants) {
  engine::ValueMap nested;
  nested["b"] = engine::Value(true);
  nested["a"] = engine::Value(1.5);
  engine::ValueMapIntKey intKeys;
  intKeys[1] = engine::Value(2);
  // Object keys come out sorted: "b" is inserted before "a" but written after it. 4000000000 is
  // above the largest int and must be written as unsigned, and a map with integer keys has no JSON
  // form here, so it becomes null.
  const std::pair<engine::Value, const char*> cases[] = {
      {engine::Value(engine::ValueMap{}), "{}"},
      {engine::Value(engine::ValueVector{engine::Value(1)}), "[1]"},
      {engine::Value(nested), R"({"a":1.5,"b":true})"},
      {engine::Value(-3), "-3"},
      {engine::Value(4000000000u), "4000000000"},
      {engine::Value("q\"uote"), R"("q\"uote")"},
      {engine::Value(), "null"},
      {engine::Value(intKeys), "null"},
      {engine::Value(engine::ValueVector{engine::Value("x"), engine::Value(engine::ValueMap{{"k", engine::Value(0)}})}),
       R"(["x",{"k":0}])"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(QMJSON::toJSON(value), text);
}

TEST(QMJSONTest, ParseMembersIntoFields) {
  rapidjson::Document doc = QMJSON::parse(R"({"a":7,"b":2.5,"s":"text","n":"7"})");
  ASSERT_FALSE(doc.HasParseError());
  int a = -1, missing = -1;
  // Keys and pointers are paired by position. "zzz" is not in the document, so its field keeps the
  // -1 it started with.
  QMJSON::parse(doc, doc.GetAllocator(), {"a", "zzz"}, std::vector<int*>{&a, &missing});
  EXPECT_EQ(a, 7);
  EXPECT_EQ(missing, -1);
  float fa = 0, fb = 0;
  // The integer 7 is accepted for a float field.
  QMJSON::parse(doc, doc.GetAllocator(), {"a", "b"}, std::vector<float*>{&fa, &fb});
  EXPECT_FLOAT_EQ(fa, 7.0f);
  EXPECT_FLOAT_EQ(fb, 2.5f);
  std::string s = "unchanged", wrongType = "unchanged";
  // The reverse kind of conversion is not made: "a" holds a number, so the string field paired
  // with it stays unchanged.
  QMJSON::parse(doc, doc.GetAllocator(), {"s", "a"}, std::vector<std::string*>{&s, &wrongType});
  EXPECT_EQ(s, "text");
  EXPECT_EQ(wrongType, "unchanged");
  EXPECT_TRUE(QMJSON::isJSON("[]"));
  EXPECT_FALSE(QMJSON::isJSON("{"));
  EXPECT_FALSE(QMJSON::isJSON(""));
}

// A damaged content file may hold any number: one that the field cannot hold keeps the field's default.
TEST(QMJSONTest, NumbersOutsideTheFieldsRangeKeepTheDefault) {
  rapidjson::Document doc =
      QMJSON::parse(R"({"big":3000000000,"low":-3e9,"frac":-2.7,"edge":2147483647,"huge":1e300})");
  ASSERT_FALSE(doc.HasParseError());
  struct Case {
    const char* key;
    int expected;
  };
  for (const Case& c :
       {Case{"big", -1}, Case{"low", -1}, Case{"huge", -1}, Case{"frac", -2}, Case{"edge", 2147483647}}) {
    // Starting from -1 tells a kept default apart from a value that was read or clamped. For
    // example, -2.7 is cut toward zero and gives -2, whereas 3000000000 leaves the -1.
    int out = -1;
    QMJSON::parse(doc, doc.GetAllocator(), {c.key}, std::vector<int*>{&out});
    EXPECT_EQ(out, c.expected) << c.key;
  }
  // The limit depends on the field's type: 1e300 exceeds the largest float, about 3.4e38, but 3e9,
  // too big for an int, fits here.
  float huge = 1.5f, big = 0;
  QMJSON::parse(doc, doc.GetAllocator(), {"huge", "big"}, std::vector<float*>{&huge, &big});
  EXPECT_EQ(huge, 1.5f);
  EXPECT_FLOAT_EQ(big, 3e9f);
}

TEST(QMSecurityTest, MD5OfTheConcatenationBThenAThenC) {
  struct Case {
    const char *a, *b, *c, *digest;
  };
  const Case cases[] = {
      {"", "", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"b", "a", "c", "900150983cd24fb0d6963f7d28e17f72"},  // MD5("abc")
      {"1", "2", "3", "979d472a84804b9f647bc185a877a8b5"},  // MD5("213")
  };
  for (const Case& c : cases) EXPECT_EQ(QMSecurity::createMD5(c.a, c.b, c.c), c.digest);
  // With a single non-empty argument the order cannot show, as both calls digest just "x".
  EXPECT_EQ(QMSecurity::createMD5("x", "", ""), QMSecurity::createMD5("", "x", ""));
}

// AES-256 takes a key of exactly 32 bytes.
TEST(QMSecurityTest, KeyIsTheBuildSetting) { EXPECT_EQ(QMSecurity::configurationKey().size(), 32u); }

}  // namespace

// The enciphered configurations in assets/config/ must decipher, with the build's key, to the JSON of their
// plaintext sources in art/config/ (re-run the config_assets target after editing a source).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "engine/platform/java/host/AesCipher.h"

namespace {

// Compares each enciphered configuration with its plaintext source, then checks the values in the
// sources themselves. Files are read in binary mode, so no line-ending translation alters the
// cipher text. A file that cannot be opened yields an empty string, which the first test rejects
// before it tries to decipher or parse.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(ShippedConfig, EachFileDeciphersToItsSource) {
  for (const char* name : {"plugin_config.json", "game_config.json"}) {
    std::string shipped = readText(std::string(TRESSMOOR_SOURCE_DIR) + "/assets/config/" + name);
    std::string source = readText(std::string(TRESSMOOR_SOURCE_DIR) + "/art/config/" + name);
    ASSERT_FALSE(shipped.empty()) << name;
    ASSERT_FALSE(source.empty()) << name;

    std::string plain = engine::java::host::decryptAes256(shipped, TRESSMOOR_AES_KEY);
    ASSERT_FALSE(plain.empty()) << name << " does not decipher with the build's key";
    rapidjson::Document deciphered, expected;
    deciphered.Parse(plain.c_str());
    expected.Parse(source.c_str());
    ASSERT_FALSE(deciphered.HasParseError()) << name;
    ASSERT_FALSE(expected.HasParseError()) << name;
    // The parsed documents are compared, not the texts, so spacing and the order of object members
    // may differ between the two files.
    EXPECT_TRUE(deciphered == expected) << name << " differs from its source";
  }
}

TEST(ShippedConfig, SourcesCarryTheValuesTheGameReads) {
  rapidjson::Document plugin, game;
  // Parse copies the strings it keeps, so the temporary text may go away at the end of the
  // statement.
  plugin.Parse(readText(std::string(TRESSMOOR_SOURCE_DIR) + "/art/config/plugin_config.json").c_str());
  game.Parse(readText(std::string(TRESSMOOR_SOURCE_DIR) + "/art/config/game_config.json").c_str());
  // RapidJSON's operator[] requires the member to exist, so the nesting is confirmed before it is
  // followed.
  ASSERT_TRUE(plugin.IsObject() && plugin.HasMember("android") && plugin["android"].HasMember("ads"));
  const auto& ads = plugin["android"]["ads"];
  for (const char* key : {"app_id", "banner_unit_id", "interstitial_unit_id", "rewarded_video_unit_id"}) {
    ASSERT_TRUE(ads.HasMember(key) && ads[key].IsString() && ads[key].GetStringLength() > 0) << key;
  }
  EXPECT_TRUE(ads["test"].IsInt());
  EXPECT_EQ(ads["auto_load_interval"].GetInt(), 30);

  ASSERT_TRUE(game.IsObject() && game.HasMember("android"));
  for (const char* key : {"store", "more_games"}) {
    std::string url = game["android"][key].GetString();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // URL begins with this prefix.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << key << " = " << url;
  }
  EXPECT_EQ(game["first_coin"].GetInt(), 100);
  EXPECT_EQ(game["max_score"].GetInt(), 999999);
}

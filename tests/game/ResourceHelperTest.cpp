// What the player's language picks: the Korean or English image of a name under both naming schemes, the
// fallback to English (with one log line) when a Korean image is not packaged, and the words and face of the
// game's own labels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LogCapture.h"
#include "TempFolder.h"
#include "app/Constants.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/storage/FileUtils.h"
#include "game/ResourceHelper.h"

namespace {

// Checks which image name, label text and font ResourceHelper picks for a language. SetUp points
// the shared FileUtils at a temporary folder holding a chosen set of image files, so a Korean name
// can be present or missing on purpose. The first test passes the language as an argument, while
// the other two set it in the process-wide launch options. TearDown puts both pieces of shared
// state back, so a case's language and folder do not leak into later tests.
class ResourceHelperLanguageTest : public testing::Test {
protected:
  void SetUp() override {
    files()->setAssetsRoot(assets.path());
    // Korean and English files of two names, and English alone for two more.
    std::filesystem::create_directories(assets.file("images"));
    for (const char* name : {"images/pause.png", "images/pause_ko.png", "images/title_en.png", "images/title_ko.png",
                             "images/clear.png", "images/exit_en.png"}) {
      // The content is not a real image: the tests compare names, so it only matters that the file
      // exists.
      std::ofstream(assets.file(name)) << "png";
    }
  }
  void TearDown() override {
    engine::launchOptions().lang.clear();
    // Runs before the TempFolder member is destroyed, so the shared FileUtils is not left pointing
    // at its folder.
    files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
  }
  static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

  testing_support::TempFolder assets;
};

// With the language passed in, the result is pure renaming: btn_go_ko.png is expected although
// SetUp creates no such file.
TEST_F(ResourceHelperLanguageTest, ImageNamesForALanguage) {
  struct Case {
    bool bothLanguagesSuffixed;  // getLocalizedImage ("a_en.png", "a_ko.png"), else getTranslatedImage
    const char* name;
    const char* language;
    const char* expected;
  };
  // Every ".png" in the name gets the suffix, so "a.png/b.png" becomes "a_ko.png/b_ko.png", and a
  // name without ".png" comes back unchanged. French counts as English: "_en" in one scheme, the
  // plain name in the other.
  const Case cases[] = {
      {true, "title.png", "ko", "title_ko.png"},
      {true, "title.png", "fr", "title_en.png"},
      {true, "a.png/b.png", "ko", "a_ko.png/b_ko.png"},
      {true, "title.jpg", "ko", "title.jpg"},
      {false, "images/game/btn_go.png", "ko", "images/game/btn_go_ko.png"},
      {false, "images/game/btn_go.png", "en", "images/game/btn_go.png"},
      {false, "images/game/btn_go.png", "fr", "images/game/btn_go.png"},
      {false, "images/game/btn_go.jpg", "ko", "images/game/btn_go.jpg"},
  };
  for (const auto& c : cases) {
    const std::string picked = c.bothLanguagesSuffixed ? ResourceHelper::getLocalizedImage(c.name, c.language)
                                                       : ResourceHelper::getTranslatedImage(c.name, c.language);
    EXPECT_EQ(picked, c.expected) << c.name << " " << c.language;
  }
}

TEST_F(ResourceHelperLanguageTest, TheLanguageOptionPicksTheImagesAndAMissingKoreanOneFallsBackToEnglish) {
  struct Case {
    const char* language;  // --lang
    // Exactly one of translated and localized is set in a row; the null one tells the loop which
    // function to call.
    const char* translated;
    const char* localized;
    const char* expected;
    int warnings;  // log lines naming the missing Korean image, after asking twice
  };
  // Each name lacking a Korean file appears in one row only, so its single warning cannot be used
  // up by an earlier row.
  const Case cases[] = {
      {"ko", "images/pause.png", nullptr, "images/pause_ko.png", 0},
      {"ko", nullptr, "images/title.png", "images/title_ko.png", 0},
      {"ko", "images/clear.png", nullptr, "images/clear.png", 1},
      {"ko", nullptr, "images/exit.png", "images/exit_en.png", 1},
      {"en", "images/pause.png", nullptr, "images/pause.png", 0},
      {"en", nullptr, "images/title.png", "images/title_en.png", 0},
      {"de", "images/pause.png", nullptr, "images/pause.png", 0},
      {"", nullptr, "images/title.png", "images/title_en.png", 0},
  };
  for (const auto& c : cases) {
    const std::string name = c.translated ? c.translated : c.localized;
    SCOPED_TRACE(name + " under --lang '" + c.language + "'");
    engine::launchOptions().lang = c.language;
    // A new capture for each row, so the count covers this row's two requests alone.
    testing_support::LogCapture log;
    for (int i = 0; i < 2; ++i) {
      const std::string picked = c.translated ? ResourceHelper::getTranslatedImage(name)
                                              : ResourceHelper::getLocalizedImage(name);
      EXPECT_EQ(picked, c.expected);
    }
    EXPECT_EQ(log.count("not packaged"), c.warnings);
  }
}

TEST_F(ResourceHelperLanguageTest, TheGamesOwnWordsAndTheirFace) {
  // "ja" stands for a language with no texts of its own, which gets the English words and face.
  for (const char* language : {"ko", "en", "ja"}) {
    SCOPED_TRACE(language);
    engine::launchOptions().lang = language;
    const bool korean = std::string(language) == "ko";
    EXPECT_EQ(ResourceHelper::isKorean(), korean);
    EXPECT_STREQ(ResourceHelper::getLocalizedText("CONNECT", "연결 중"), korean ? "연결 중" : "CONNECT");
    EXPECT_STREQ(ResourceHelper::getLocalizedFont(constants::FONT_COMMODORE),
                 korean ? constants::FONT_ROUNDED_HANGUL : constants::FONT_COMMODORE);
  }
}

}  // namespace

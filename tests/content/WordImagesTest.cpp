// The images that carry words (art/word-images.json, written by the generator from every image it draws with
// text): each English one has its Korean version, packaged and of the same size, so that it takes the English
// image's place on the screen; and the list describes the packaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WordImages.h"
#include "engine/render/Image.h"

namespace {

const std::string kAssets = std::string(TRESSMOOR_SOURCE_DIR) + "/assets/";

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : " / ") + word;
  return out;
}

TEST(WordImages, EveryEnglishImageWithWordsHasAKoreanVersionOfItsSize) {
  std::string error;
  const auto images = testing_support::loadWordImages(&error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_FALSE(images.empty());
  for (const auto& [path, image] : images) {
    if (image.language != "en") continue;
    SCOPED_TRACE(path + " (" + joined(image.words) + ")");
    const std::string korean = testing_support::koreanVersion(path);
    const auto found = images.find(korean);
    ASSERT_NE(found, images.end()) << "no Korean version " << korean << " was drawn";
    EXPECT_EQ(found->second.language, "ko") << korean << " carries " << joined(found->second.words);
    engine::Image english, translated;
    ASSERT_TRUE(english.initWithFile(kAssets + path));
    ASSERT_TRUE(translated.initWithFile(kAssets + korean)) << korean << " is not packaged";
    EXPECT_EQ(translated.getWidth(), english.getWidth()) << korean;
    EXPECT_EQ(translated.getHeight(), english.getHeight()) << korean;
  }
}

TEST(WordImages, TheListDescribesThePackagedImages) {
  std::string error;
  const auto images = testing_support::loadWordImages(&error);
  ASSERT_TRUE(error.empty()) << error;
  for (const auto& [path, image] : images) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(std::filesystem::exists(kAssets + path)) << "listed but not packaged: rebuild the assets";
    EXPECT_FALSE(image.words.empty());
    if (image.language != "ko") continue;
    // A Korean image stands in for an English one; one without is left over from a renamed image.
    bool replacesEnglish = false;
    for (const auto& [other, otherImage] : images) {
      replacesEnglish = replacesEnglish ||
                        (otherImage.language == "en" && testing_support::koreanVersion(other) == path);
    }
    EXPECT_TRUE(replacesEnglish) << "no English image has " << path << " as its Korean version";
  }
}

}  // namespace

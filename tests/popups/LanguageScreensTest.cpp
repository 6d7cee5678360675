// Every screen and popup in English and in Korean (--lang ko), on the shipped assets: a Korean player sees the
// Korean version of every image with words the English player sees, and no English one; the words the game
// draws itself are Hangul, in a face that has every one of their characters, and stay inside the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "ScreensFixture.h"
#include "WordImages.h"
#include "devtools/ShowOption.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Font.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "popups/ResultPopup.h"

using around_test::ScreensTest;

namespace {

// A label as it was on the screen (the screen is gone by the time the two languages are compared).
struct LabelSeen {
  std::string text;
  std::shared_ptr<engine::Font> font;
  float left, right;  // its ends in window coordinates, through every scale and position above it
};

struct Shown {
  std::set<std::string> wordImages;  // paths under assets/ of the images with words on the screen
  std::vector<LabelSeen> labels;
};

class LanguageScreensTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::string error;
    images = testing_support::loadWordImages(&error);
    ASSERT_TRUE(error.empty()) << error;
  }
  void TearDown() override {
    engine::launchOptions().lang.clear();
    ScreensTest::TearDown();
  }

  void collect(engine::Node* node, Shown& shown) const {
    for (engine::Node* child : node->getChildren()) {
      if (auto* label = dynamic_cast<engine::Label*>(child)) {
        const float left = label->convertToWorldSpace(engine::Vec2(0, 0)).x;
        const float right = label->convertToWorldSpace(engine::Vec2(label->getContentSize().width, 0)).x;
        shown.labels.push_back({label->getString(), label->getFont(), std::min(left, right), std::max(left, right)});
      }
      auto* sprite = dynamic_cast<engine::Sprite*>(child);
      if (sprite && sprite->getTexture()) {
        const std::string& path = sprite->getTexture()->getPath();
        for (const auto& entry : images) {
          const std::string& name = entry.first;
          if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
              path[path.size() - name.size() - 1] == '/') {
            shown.wordImages.insert(name);
          }
        }
      }
      collect(child, shown);
    }
  }

  // The screen opened by `open` under the language, once its animations have settled.
  Shown show(const std::function<void()>& open, const char* language) {
    engine::launchOptions().lang = language;
    open();
    advance(1.5f);
    Shown shown;
    if (auto* scene = director()->getRunningScene()) collect(scene, shown);
    return shown;
  }

  std::map<std::string, testing_support::WordImage> images;
};

bool hasLatinLetter(const std::string& text) {
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

TEST_F(LanguageScreensTest, EveryScreenShowsTheKoreanImagesAndWordsOfItsEnglishOnes) {
  struct Screen {
    std::string name;
    std::function<void()> open;
  };
  std::vector<Screen> screens{{"title", [this] { openTitle(); }}};
  for (const std::string& name : showOptionNames()) {
    screens.push_back({name, [this, name] {
                         openTitle();
                         ASSERT_TRUE(openShowTarget(name));
                       }});
  }
  screens.push_back({"play", [this] { openGame(); }});
  for (GameResult result : {GameResult::CLEAR, GameResult::FAIL}) {
    screens.push_back({result == GameResult::CLEAR ? "result clear" : "result fail", [this, result] {
                         openGame();
                         auto* popup = ResultPopup::create(result);
                         ASSERT_NE(popup, nullptr);
                         SceneManager::getScene()->addChild(popup, 1000);
                       }});
  }

  const engine::Size win = director()->getWinSize();
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    const Shown english = show(screen.open, "en");
    const Shown korean = show(screen.open, "ko");

    std::set<std::string> expected;
    for (const std::string& image : english.wordImages) {
      const std::string& language = images.at(image).language;
      EXPECT_NE(language, "ko") << image << " on the English screen";
      expected.insert(language == "en" ? testing_support::koreanVersion(image) : image);
    }
    EXPECT_EQ(korean.wordImages, expected);

    for (const Shown* shown : {&english, &korean}) {
      for (const LabelSeen& label : shown->labels) {
        const std::string& text = label.text;
        if (shown == &korean) {
          EXPECT_FALSE(hasLatinLetter(text)) << "English words on the Korean screen: " << text;
        }
        ASSERT_NE(label.font, nullptr) << text;
        for (char32_t c : engine::Font::decodeUtf8(text)) {
          if (c == '\n') continue;
          EXPECT_TRUE(label.font->hasGlyph(c)) << text << ": U+" << std::hex << uint32_t(c);
        }
        EXPECT_GE(label.left, 0) << text;
        EXPECT_LE(label.right, win.width) << text;
      }
    }
  }
}

}  // namespace

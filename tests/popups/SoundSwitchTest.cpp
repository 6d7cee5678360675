// The sound switches of the pause and setting popups: each opens in the state of its own mute, and a tap plays
// the click and flips that mute alone.

#include <gtest/gtest.h>

#include <functional>

#include "ScreensFixture.h"
#include "library/QMAudioEngine.h"
#include "library/QMToggleButton.h"
#include "popups/PausePopup.h"
#include "popups/SettingPopup.h"

using around_test::ScreensTest;
using engine::Vec2;

namespace {

class SoundSwitchTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    openTitle();
  }
};

}  // namespace

TEST_F(SoundSwitchTest, EachSwitchShowsAndFlipsOnlyItsOwnMute) {
  struct Case {
    const char* name;
    std::function<BasePopup*()> open;
    int tag;
    bool effect;  // the sound-effect switch, or else the music one
  };
  const Case cases[] = {
      {"pause, effects", [] { return PausePopup::create(); }, PausePopup::TAG_EFFECT, true},
      {"pause, music", [] { return PausePopup::create(); }, PausePopup::TAG_BGM, false},
      {"setting, effects", [] { return SettingPopup::create(); }, SettingPopup::TAG_EFFECT, true},
      {"setting, music", [] { return SettingPopup::create(); }, SettingPopup::TAG_BGM, false},
  };
  auto* audio = QMAudioEngine::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the other sound starts muted: the switch must not read it.
    audio->setEffectMute(!c.effect);
    audio->setBGMMute(c.effect);
    BasePopup* popup = c.open();
    ASSERT_NE(popup, nullptr);
    SceneManager::getScene()->addChild(popup, 1000);
    advance(0.4f);
    auto* button = dynamic_cast<QMToggleButton*>(popup->getContentView()->getChildByTag(c.tag));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isSelected());

    const int clicksBefore = heard(constants::SOUND_EFFECT_01);
    tap(button->convertToWorldSpaceAR(Vec2()));
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(c.effect ? audio->isEffectMute() : audio->isBGMMute(), true);
    EXPECT_EQ(c.effect ? audio->isBGMMute() : audio->isEffectMute(), true);
    // The click is played before the mute changes: the tap that mutes the effects is still heard, and the music
    // tap is silent only because the effects were muted to begin with.
    EXPECT_EQ(heard(constants::SOUND_EFFECT_01), clicksBefore + (c.effect ? 1 : 0));

    tap(button->convertToWorldSpaceAR(Vec2()));
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(c.effect ? audio->isEffectMute() : audio->isBGMMute(), false);
    popup->removeFromParent();
    frame();
  }
}

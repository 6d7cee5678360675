// Text of the desktop host's overlays stays inside the visible area: the fitting rule on its own, then the
// consent notice and the rewarded video's "Reward earned" as they are shown.

#include <gtest/gtest.h>

#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/AdsHost.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "jni/HostFixture.h"

using namespace engine;
namespace host = engine::java::host;

namespace {

class OverlayText : public testing_support::HostFixture {
protected:
  // Every label placed straight on the overlay: its text and whether it lies inside the visible width.
  static void expectLabelsInside(Node* overlay, const std::string& mustShow) {
    ASSERT_NE(overlay, nullptr) << mustShow;
    const float width = host::visibleRect().size.width;
    bool found = false;
    for (Node* child : overlay->getChildren()) {
      auto* label = dynamic_cast<Label*>(child);
      if (!label) continue;
      found = found || label->getString().find(mustShow) != std::string::npos;
      const Rect box = label->getBoundingBox();
      EXPECT_GE(box.getMinX(), 0.0f) << label->getString();
      EXPECT_LE(box.getMaxX(), width) << label->getString();
    }
    EXPECT_TRUE(found) << mustShow;
  }
};

}  // namespace

TEST_F(OverlayText, TextShrinksThenBreaksToStayWithinTheWidth) {
  struct Case {
    const char* text;
    float fontSize;
    float maxWidth;
    bool shrinks;  // drawn smaller than asked
    bool breaks;   // on more than one line
  };
  const Case cases[] = {
      {"OK", 40, 600, false, false},
      {"Reward earned", 96, 660, true, false},
      {"We use advertising and analytics to keep this game free.", 26, 660, true, false},
      {"We use advertising and analytics to keep this game free.", 26, 300, true, true},
      {"Reward earned", 96, 0, false, false},  // no width: laid out as asked
  };
  for (const Case& c : cases) {
    Label* label = Label::createWithSystemFont("", "", 10);
    ASSERT_NE(label, nullptr);
    label->setString(c.text);
    // Fitting starts from the asked size each time, whatever an earlier fit left.
    host::fitTextToWidth(label, c.fontSize, 50);
    host::fitTextToWidth(label, c.fontSize, c.maxWidth);
    if (c.maxWidth > 0) {
      EXPECT_LE(label->getContentSize().width, c.maxWidth) << c.text << " in " << c.maxWidth;
    }
    EXPECT_EQ(label->getSystemFontSize() < c.fontSize, c.shrinks) << c.text << " in " << c.maxWidth;
    EXPECT_GE(label->getSystemFontSize(), c.fontSize * host::kSmallestTextScale - 1) << c.text;
    EXPECT_EQ(label->getStringNumLines() > 1, c.breaks) << c.text << " in " << c.maxWidth;
  }
}

TEST_F(OverlayText, ConsentNoticeFitsTheScreen) {
  KeyValueStore::getInstance()->setBool(host::ConsentHost::kConsentKey, false);
  java::callStaticVoid("com/quelmar/consent/ConsentFormHelper", "show");
  ASSERT_TRUE(host::ConsentHost::getInstance()->isShowing());
  expectLabelsInside(Director::getInstance()->getRunningScene()->getChildByName("HOST_CONSENT_OVERLAY"),
                     "keep this game free");
}

TEST_F(OverlayText, RewardEarnedFitsTheScreen) {
  java::callStaticVoid("com/quelmar/plugins/ads/AdsManager", "initAd", {"app", "b", "i", "r"});
  frames(62);
  java::callStaticVoid("com/quelmar/plugins/ads/AdsManager", "showRewardedVideo");
  ASSERT_TRUE(host::AdsHost::getInstance()->isShowing());
  // The ad is a screen of its own over the stopped loop, not part of the scene.
  auto* screen = Director::getInstance()->getStoppedLoopScreen();
  ASSERT_NE(screen, nullptr);
  frames(60);
  expectLabelsInside(screen->getContent(), "4");
  frames(5 * 60);
  expectLabelsInside(screen->getContent(), "Reward earned");
}

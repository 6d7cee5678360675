// Text of the desktop host's overlays: the fitting rule on its own, then the consent form and the ad screens as
// they are shown, in English and Korean, on the phone and the tablet: every word inside the panel, the notice
// broken into lines, Korean drawn in a face that has its glyphs and English in a Latin face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/HostFixture.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/AdsHost.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Font.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;
namespace host = engine::java::host;

namespace {

// Maps two opposite corners to world space and takes the smaller of each coordinate, so a mirrored
// node still gives a positive size: corners (300, 80) and (100, 20) become origin (100, 20), size
// 200 × 60. With only two corners mapped, the box is exact for nodes that are not rotated.
Rect worldBox(const Node* node) {
  const Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
  const Vec2 b = node->convertToWorldSpace(Vec2(node->getContentSize().width, node->getContentSize().height));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The smallest rectangle holding both, any gap between them included: x ranges 0 to 10 and 5 to 30
// give x 0, width 30.
Rect unite(const Rect& a, const Rect& b) {
  const float x = std::min(a.getMinX(), b.getMinX()), y = std::min(a.getMinY(), b.getMinY());
  return Rect(x, y, std::max(a.getMaxX(), b.getMaxX()) - x, std::max(a.getMaxY(), b.getMaxY()) - y);
}

// Walks the tree depth first, a parent before its children, and looks inside labels too. The
// starting node itself is not tested. The pointers in `out` own nothing, so they must be used
// before the overlay is taken down.
void collectLabels(Node* node, std::vector<Label*>& out) {
  for (Node* child : node->getChildren()) {
    if (auto* label = dynamic_cast<Label*>(child)) out.push_back(label);
    collectLabels(child, out);
  }
}

// True at the first precomposed Hangul syllable, U+AC00 to U+D7A3. Single letters (jamo) lie
// outside that range and do not count, and an empty text gives false.
bool hasHangul(const std::string& text) {
  for (char32_t c : Font::decodeUtf8(text)) {
    if (c >= 0xAC00 && c <= 0xD7A3) return true;
  }
  return false;
}

class OverlayText : public testing_support::HostFixture {
public:
  // A public way to advance frames for the screen table's lambdas, which only hold the fixture by
  // reference.
  void run(int count) { frames(count); }

protected:
  // Clears the language override, so that a "ko" set by one test does not carry over into the
  // next.
  void afterHostReset() override { launchOptions().lang.clear(); }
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
  // The third and fourth rows differ only in width: at 660 the sentence fits on one line once
  // shrunk, at 300 shrinking is not enough and it must wrap as well.
  const Case cases[] = {
      {"OK", 40, 600, false, false},
      {"Reward earned", 96, 660, true, false},
      {"We use advertising and analytics to keep this game free.", 26, 660, true, false},
      {"We use advertising and analytics to keep this game free.", 26, 300, true, true},
      {"Reward earned", 96, 0, false, false},  // no width: laid out as asked
  };
  for (const Case& c : cases) {
    // Created at size 10, below every size asked for, so a row that expects no shrinking also
    // proves that the fit raised the size.
    Label* label = Label::createWithSystemFont("", "", 10);
    ASSERT_NE(label, nullptr);
    label->setString(c.text);
    // Fitting starts from the asked size each time, whatever an earlier fit left.
    host::fitTextToWidth(label, c.fontSize, 50);
    // The fit at 50 has just squeezed the label. The last row shows that a width of 0 must undo
    // this too: it expects size 96 again, on one line.
    host::fitTextToWidth(label, c.fontSize, c.maxWidth);
    if (c.maxWidth > 0) {
      EXPECT_LE(label->getContentSize().width, c.maxWidth) << c.text << " in " << c.maxWidth;
    }
    EXPECT_EQ(label->getSystemFontSize() < c.fontSize, c.shrinks) << c.text << " in " << c.maxWidth;
    // The floor is a share of the asked size; the 1 taken off lets a size rounded down to a whole
    // unit pass.
    EXPECT_GE(label->getSystemFontSize(), c.fontSize * host::SMALLEST_TEXT_SCALE - 1) << c.text;
    EXPECT_EQ(label->getStringNumLines() > 1, c.breaks) << c.text << " in " << c.maxWidth;
  }
}

// Opens four screens on two devices in two languages, sixteen runs, and measures the labels each
// screen really holds instead of a fixed list of texts.
TEST_F(OverlayText, EveryWordStaysOnThePanelInBothLanguagesOnPhoneAndTablet) {
  constexpr const char* kAds = "com/quelmar/plugins/ads/AdsManager";
  struct Screen {
    const char* name;
    std::function<Node*(OverlayText&)> open;  // shows it, returns its root
    const char* english;                      // a text it must show in English
  };
  const Screen screens[] = {
      {"consent",
       [](OverlayText&) -> Node* {
         // Consent is put back to not given first, so the form appears whatever an earlier run
         // stored.
         KeyValueStore::getInstance()->setBool(host::ConsentHost::CONSENT_KEY, false);
         java::callStaticVoid("com/quelmar/consent/ConsentFormHelper", "show");
         // The form is a named child of the running scene, while the ad screens below are reached
         // through the Director's stopped-loop screen.
         return Director::getInstance()->getRunningScene()->getChildByName("HOST_CONSENT_OVERLAY");
       },
       "keep this game free"},
      {"rewarded video counting",
       [kAds](OverlayText& t) -> Node* {
         java::callStaticVoid(kAds, "initAd", {"app", "b", "i", "r"});
         t.run(62);
         java::callStaticVoid(kAds, "showRewardedVideo");
         // After 60 frames the video is still counting and asks to be watched to the end. The next
         // entry runs 360 frames and must find the reward text instead.
         t.run(60);
         // Without a screen the lambda returns null, which the assertion on the root reports
         // before anything is dereferenced.
         auto* screen = Director::getInstance()->getStoppedLoopScreen();
         return screen ? screen->getContent() : nullptr;
       },
       "Watch to the end"},
      {"rewarded video earned",
       [kAds](OverlayText& t) -> Node* {
         java::callStaticVoid(kAds, "initAd", {"app", "b", "i", "r"});
         t.run(62);
         java::callStaticVoid(kAds, "showRewardedVideo");
         t.run(6 * 60);
         auto* screen = Director::getInstance()->getStoppedLoopScreen();
         return screen ? screen->getContent() : nullptr;
       },
       "Reward earned"},
      {"interstitial",
       [kAds](OverlayText& t) -> Node* {
         java::callStaticVoid(kAds, "initAd", {"app", "b", "i", "r"});
         t.run(62);
         java::callStaticVoid(kAds, "showInterstitial");
         // No frame is run after the call, so the interstitial has to be up as soon as
         // showInterstitial returns.
         auto* screen = Director::getInstance()->getStoppedLoopScreen();
         return screen ? screen->getContent() : nullptr;
       },
       "Advertisement"},
  };
  struct Device {
    const char* name;
    Size frame, design;
    ResolutionPolicy policy;
  };
  // Both devices scale evenly: the phone by 1.5 (1080 / 720 and 1920 / 1280), the tablet by 1.6
  // (1536 / 960 and 2048 / 1280), so EXACT_FIT does not distort here.
  const Device devices[] = {{"phone", {1080, 1920}, {720, 1280}, ResolutionPolicy::FIXED_WIDTH},
                            {"tablet", {1536, 2048}, {960, 1280}, ResolutionPolicy::EXACT_FIT}};
  for (const Device& device : devices) {
    for (const char* lang : {"en", "ko"}) {
      for (const Screen& screen : screens) {
        SCOPED_TRACE(std::string(screen.name) + ", " + device.name + ", " + lang);
        // Order matters: the old overlay goes first, then language and sizes are set, and only
        // then is the screen opened, so that it is built for the case under test.
        host::resetHost();
        launchOptions().lang = lang;
        auto* director = Director::getInstance();
        director->setFrameSize(device.frame.width, device.frame.height);
        director->setDesignResolutionSize(device.design.width, device.design.height, device.policy);
        director->startAnimation();
        Node* root = screen.open(*this);
        ASSERT_NE(root, nullptr);
        Node* panel = root->getChildByName(host::OVERLAY_PANEL_NAME);
        Node* ribbon = root->getChildByName(host::OVERLAY_RIBBON_NAME);
        ASSERT_NE(panel, nullptr) << "the panel's image did not load";
        ASSERT_NE(ribbon, nullptr);
        // The ribbon may reach beyond the panel, so a label may lie anywhere in the box around
        // both.
        const Rect area = unite(worldBox(panel), worldBox(ribbon));
        const Rect visible = host::visibleRect();
        EXPECT_GE(area.getMinX(), visible.getMinX());
        EXPECT_LE(area.getMaxX(), visible.getMaxX());

        std::vector<Label*> labels;
        collectLabels(root, labels);
        // Keeps the loop below from passing because it found nothing to check.
        ASSERT_GE(labels.size(), 2u);
        bool shown = false, korean = false;
        for (Label* label : labels) {
          const std::string& text = label->getString();
          const Rect box = worldBox(label);
          EXPECT_GE(box.getMinX(), area.getMinX()) << text;
          EXPECT_LE(box.getMaxX(), area.getMaxX()) << text;
          EXPECT_GE(box.getMinY(), area.getMinY()) << text;
          EXPECT_LE(box.getMaxY(), area.getMaxY()) << text;
          shown = shown || text.find(screen.english) != std::string::npos;
          korean = korean || hasHangul(text);
          // Every character has a glyph in the label's face, and English needs no Hangul face (the web build
          // downloads that one only for Korean).
          ASSERT_NE(label->getFont(), nullptr) << text;
          // Holds both ways: in Korean each label must use a Hangul face, even one whose text is
          // all Latin letters or digits.
          EXPECT_EQ(label->getFont()->getPath().find("Hangul") == std::string::npos, std::string(lang) == "en")
              << text << " in " << label->getFont()->getPath();
          for (char32_t c : Font::decodeUtf8(text)) {
            // A line break is laid out, not drawn, so no glyph is asked for it.
            if (c == '\n') continue;
            EXPECT_TRUE(label->getFont()->hasGlyph(c)) << text << ": U+" << std::hex << uint32_t(c);
          }
          // Long words break into lines instead of running off.
          if (text.size() > 60) {
            // The length is in UTF-8 bytes. A Hangul syllable takes three, so a Korean text counts
            // as long from 21 syllables, an English one from 61 letters.
            EXPECT_GT(label->getStringNumLines(), 1) << text;
          }
        }
        // In Korean the English phrase must be missing, which catches a text left untranslated.
        EXPECT_EQ(shown, std::string(lang) == "en");
        // At least one label has Hangul in Korean, and none may have it in English.
        EXPECT_EQ(korean, std::string(lang) == "ko");
        host::resetHost();
        launchOptions().lang.clear();
        director->startAnimation();
      }
    }
  }
}

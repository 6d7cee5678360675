// The loading bar's dots and delays, the review prompt with and without a delay, and the notices and menus:
// update notice, credits, exit alert, stage clear and pause.

#include <gtest/gtest.h>

#include <set>

#include "ScreensFixture.h"
#include "app/CommonLoadingBar.h"
#include "engine/scene/Label.h"
#include "engine/ui/Layout.h"
#include "library/QMButton.h"
#include "popups/CreditPopup.h"
#include "popups/ExitAlertPopup.h"
#include "popups/PausePopup.h"
#include "popups/ResultPopup.h"
#include "popups/ReviewPopup.h"
#include "popups/StageClearPopup.h"
#include "popups/UpdateComingSoonPopup.h"

using around_test::ScreensTest;
using engine::Vec2;

namespace {

// Every test starts on the title scene. Time moves only through advance() and frame(), so the
// delays and slides below can be checked just before and just after their end.
class MenuPopupsTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    openTitle();
  }
  // True only when both parts show; one hidden part is enough to make it false.
  bool barVisible(CommonLoadingBar* bar) {
    return bar->getBackgroundView()->isVisible() && bar->getContentView()->isVisible();
  }
  // Touches that reach a listener below every popup.
  int sceneTouches() { return touchesBelow; }
  // Call it before the taps to be counted. Priority 10 puts the listener behind the popups, so a
  // touch they swallow does not raise the count.
  void listenBelow() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++touchesBelow;
      return true;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);
  }
  int touchesBelow = 0;
  // The review rules allow a prompt: well past the first locked day.
  void allowReview() {
    // Run count and first run time go straight into the store, which stands in for earlier runs of
    // the app. Call this before checkReview().
    engine::KeyValueStore::getInstance()->setInt(QMDirector::KEY_RUN_COUNT, 5);
    engine::KeyValueStore::getInstance()->setString(QMDirector::KEY_FIRST_RUN_TIME, "1000");
    quelmar::ReviewHelper::getInstance()->setFirstLockedDay(0);
    quelmar::ReviewHelper::getInstance()->setLockedDay(0);
  }
};

}  // namespace

TEST_F(MenuPopupsTest, TheLoadingBarCountsDotsEveryThreeTenthsOfASecond) {
  auto* bar = CommonLoadingBar::create();
  ASSERT_NE(bar, nullptr);
  bar->show(0);
  EXPECT_TRUE(barVisible(bar));
  EXPECT_EQ(bar->getLabel()->getString(), "CONNECT");
  const char* expected[] = {"CONNECT", "CONNECT.", "CONNECT..", "CONNECT...", "CONNECT", "CONNECT."};
  // The first tick still shows no dot, so after n ticks there are (n - 1) mod 4 dots: tick 4 gives
  // three, tick 5 starts again with none.
  for (const char* text : expected) {
    advance(0.3f);
    EXPECT_EQ(bar->getLabel()->getString(), text);
  }
}

TEST_F(MenuPopupsTest, AShortWaitNeverShowsTheBarYetBlocksTouches) {
  listenBelow();
  auto* bar = CommonLoadingBar::create();
  ASSERT_NE(bar, nullptr);
  // Dismissing takes the bar out of the scene. This reference keeps it alive for the checks that
  // follow.
  engine::RefPtr<CommonLoadingBar> keep(bar);
  bar->setUIDelay(0.1f);
  bar->show(nullptr, 2147483647);
  EXPECT_FALSE(barVisible(bar));
  tap(Vec2(100, 100));
  // The bar is in the scene although nothing is visible yet, so it already blocks the touch.
  EXPECT_EQ(sceneTouches(), 0);
  bar->dismissWithDelay(0);
  EXPECT_EQ(bar->getParent(), nullptr);
  // Passes the 0.1 s mark at which the bar would have appeared: the dismissal must also cancel the
  // pending show.
  advance(0.2f);
  EXPECT_FALSE(barVisible(bar));
  tap(Vec2(100, 100));
  EXPECT_EQ(sceneTouches(), 1);
  // A second dismissal does nothing.
  bar->dismissWithDelay(0);
}

TEST_F(MenuPopupsTest, ADelayedDismissalHidesAtOnceAndRemovesLater) {
  struct Case {
    float uiDelay;
    float dismissDelay;
  };
  // Covers a bar shown at once and one that appears after its own delay; the 0.2 s below is past
  // both.
  for (const Case& c : {Case{0, 0.5f}, Case{0.1f, 0.5f}}) {
    auto* bar = CommonLoadingBar::create();
    engine::RefPtr<CommonLoadingBar> keep(bar);
    bar->setUIDelay(c.uiDelay);
    bar->show(0);
    advance(0.2f);
    EXPECT_TRUE(barVisible(bar));
    bar->dismissWithDelay(c.dismissDelay);
    EXPECT_FALSE(barVisible(bar));
    // Hidden but still attached: the removal alone waits for the delay.
    EXPECT_NE(bar->getParent(), nullptr);
    // 0.45 s of the 0.5 s, so the bar must still be there; the next step reaches 0.55 s.
    advance(c.dismissDelay - 0.05f);
    EXPECT_NE(bar->getParent(), nullptr);
    advance(0.1f);
    EXPECT_EQ(bar->getParent(), nullptr) << "ui delay " << c.uiDelay;
  }
}

TEST_F(MenuPopupsTest, DismissingBeforeShowDoesNothing) {
  auto* bar = CommonLoadingBar::create();
  engine::RefPtr<CommonLoadingBar> keep(bar);
  int dismissed = 0;
  bar->setOnDismissListener([&dismissed](engine::Node*) { ++dismissed; });
  bar->dismissWithDelay(0);
  // A dismissal that had nothing to close must not be reported either.
  EXPECT_EQ(dismissed, 0);
  // A bar never shown is still torn down cleanly.
  bar->cleanup();
}

TEST_F(MenuPopupsTest, TheReviewPromptShowsAtOnceOrAfterItsDelayUnlessTheSceneChanged) {
  allowReview();
  ASSERT_TRUE(quelmar::ReviewHelper::isReviewAlertEnabled());
  // No delay: the popup is there in the same frame, at z 1010.
  EXPECT_TRUE(User::checkReview(0));
  auto* review = dynamic_cast<ReviewPopup*>(PopupManager::getPopup(PopupType::REVIEW));
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->getLocalZOrder(), 1010);
  // Neither a tap on the dim area nor the back key closes it.
  advance(0.3f);
  tap(Vec2(5, 5));
  backKey();
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::REVIEW), 1);
  // Go: the answer is kept, the store page is asked for and the popup slides away.
  auto* go = dynamic_cast<QMButton*>(review->getPanel()->getChildByTag(ReviewPopup::TAG_GO));
  ASSERT_NE(go, nullptr);
  // Converts the button's anchor point to world coordinates, so the tap follows the button
  // wherever the layout puts it. The other tests find their buttons in the same way.
  tap(go->convertToWorldSpaceAR(Vec2()));
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::REVIEW), 0);
  EXPECT_TRUE(quelmar::ReviewHelper::isReviewWrite());
  // Once the answer is kept, the same conditions no longer lead to a prompt.
  EXPECT_FALSE(User::checkReview(0));
}

TEST_F(MenuPopupsTest, ADelayedReviewPromptLocksTheScreenUntilItShows) {
  allowReview();
  // True means that a prompt is on its way, not that it is already open.
  EXPECT_TRUE(User::checkReview(1.5f));
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  advance(1.4f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::REVIEW), 0);
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  // 1.4 + 0.15 = 1.55 s, just past the delay of 1.5 s.
  advance(0.15f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::REVIEW), 1);
  // The popup's own slide holds the lock a little longer.
  advance(0.3f);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

TEST_F(MenuPopupsTest, ASceneSwitchDropsAPendingReviewPrompt) {
  allowReview();
  EXPECT_TRUE(User::checkReview(1.5f));
  SceneManager::getInstance()->replace(SceneType::MAIN);
  // The lock belongs to the waiting prompt. If the scene switch dropped only the prompt, the new
  // scene would ignore touches.
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
  // Goes beyond the 1.5 s at which the prompt would have opened.
  advance(2.0f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::REVIEW), 0);
}

TEST_F(MenuPopupsTest, TheReviewMessageHasThreeCentredLines) {
  auto* review = ReviewPopup::create();
  ASSERT_NE(review, nullptr);
  auto* message = dynamic_cast<engine::Label*>(review->getPanel()->getChildByTag(ReviewPopup::TAG_MESSAGE));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getStringNumLines(), 3);
}

TEST_F(MenuPopupsTest, TheUpdateNoticeIgnoresTapsForASecondThenClosesOnAny) {
  auto* notice = PopupManager::show(PopupType::UPDATE_COMING_SOON, -1);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), constants::SOUND_BGM_03);
  int dismissed = 0;
  notice->setOnDismissListener([&dismissed](engine::Node*) { ++dismissed; });
  // The tap at 0.9 s is too early; the one after 0.15 s more comes at 1.05 s and closes the
  // notice.
  advance(0.9f);
  tap(Vec2(100, 100));
  EXPECT_EQ(PopupManager::getPopupCount(), 1);
  advance(0.15f);
  tap(Vec2(100, 100));
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
  EXPECT_EQ(dismissed, 1);
}

TEST_F(MenuPopupsTest, TheUpdateNoticesLabelButtonClosesItBeforeOpeningTheMoreGamesPage) {
  auto* notice = PopupManager::show(PopupType::UPDATE_COMING_SOON, -1);
  ASSERT_NE(notice, nullptr);
  bool goneWhenOpened = false;
  notice->setOnDismissListener([&goneWhenOpened](engine::Node*) { goneWhenOpened = true; });
  // Well inside the first second, in which a tap elsewhere is ignored: the label button does not
  // share that wait.
  advance(0.2f);
  auto* label = notice->getContentView()->getChildByTag(UpdateComingSoonPopup::TAG_LABEL);
  ASSERT_NE(label, nullptr);
  tap(label->convertToWorldSpaceAR(Vec2()));
  EXPECT_TRUE(goneWhenOpened);
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
  EXPECT_EQ(analyticsCount("\"event\":\"more_games\""), 1);
}

TEST_F(MenuPopupsTest, TheBackKeyClosesTheUpdateNoticeAfterAMoment) {
  auto* notice = PopupManager::show(PopupType::UPDATE_COMING_SOON, -1);
  ASSERT_NE(notice, nullptr);
  backKey();
  // The key does not remove the notice within the same call; it is gone 0.1 s later.
  EXPECT_EQ(PopupManager::getPopupCount(), 1);
  advance(0.1f);
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
}

TEST_F(MenuPopupsTest, TheCreditsShuffleTheirMembersAndThanks) {
  std::set<std::vector<std::string>> orders;
  std::set<std::string> thanks;
  // The order is random, so one popup proves nothing. If all six orders of three members are
  // equally likely, twelve equal results in a row have a chance of 1 in 6 to the power of 11.
  for (int i = 0; i < 12; ++i) {
    auto* credit = CreditPopup::create();
    ASSERT_NE(credit, nullptr);
    ASSERT_EQ(credit->getShownMembers().size(), 3u);
    orders.insert(credit->getShownMembers());
    thanks.insert(credit->getShownThanks());
  }
  EXPECT_GT(orders.size(), 1u);
  EXPECT_GT(thanks.size(), 1u);
  // Two slashes mean that each line of thanks has three parts, whatever their order.
  for (const auto& line : thanks) EXPECT_EQ(std::count(line.begin(), line.end(), '/'), 2) << line;
}

TEST_F(MenuPopupsTest, TheExitAlertsYesWithoutAListenerOnlyClicks) {
  auto* alert = dynamic_cast<ExitAlertPopup*>(PopupManager::show(PopupType::EXIT_APP, -1));
  ASSERT_NE(alert, nullptr);
  advance(0.3f);
  // Counted just before the tap, so that earlier sounds do not matter and only the difference is
  // checked.
  const int clicks = heard(constants::SOUND_EFFECT_01);
  tap(alert->getContentView()->getChildByTag(ExitAlertPopup::TAG_YES)->convertToWorldSpaceAR(Vec2()));
  EXPECT_EQ(heard(constants::SOUND_EFFECT_01), clicks + 1);
  advance(0.3f);
  // Without a listener the alert neither closes nor ends the app, so the player can still choose
  // the other button.
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::EXIT_APP), 1);
  EXPECT_FALSE(director()->isEnded());
  tap(alert->getContentView()->getChildByTag(ExitAlertPopup::TAG_NOPE)->convertToWorldSpaceAR(Vec2()));
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
}

TEST_F(MenuPopupsTest, TheStageClearPopupShowsTheStageAndLeadsOnOnce) {
  const StageData stage = Database::getInstance()->getStage(4);
  auto* popup = StageClearPopup::create(stage);
  ASSERT_NE(popup, nullptr);
  int nexts = 0;
  int dismissed = 0;
  popup->setOnDismissListener([&dismissed](engine::Node*) { ++dismissed; });
  // Added to the scene directly, not through PopupManager::show(), because the popup is built for
  // a particular stage.
  SceneManager::getScene()->addChild(popup, 1000);
  frame();
  auto* number = dynamic_cast<engine::Label*>(popup->getChildByTag(StageClearPopup::TAG_STAGE));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->getString(), "4");
  auto* next = popup->getChildByTag(StageClearPopup::TAG_NEXT);
  // Without a listener the button only clicks.
  const int clicks = heard(constants::SOUND_EFFECT_01);
  tap(next->convertToWorldSpaceAR(Vec2()));
  EXPECT_EQ(heard(constants::SOUND_EFFECT_01), clicks + 1);
  popup->setOnNextListener([&nexts] { ++nexts; });
  // The same button as before; only the listener set in between makes the tap lead on.
  tap(next->convertToWorldSpaceAR(Vec2()));
  EXPECT_EQ(nexts, 1);
  int callbacks = 0;
  // The action and the dismiss listener both run before this call returns; no frame passes before
  // the checks.
  popup->dismissWithAction([&callbacks] { ++callbacks; });
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(MenuPopupsTest, ThePauseMenuReportsEveryChoiceAndTheOutsideTapOnlyAfterItsSlide) {
  auto* pause = PausePopup::create();
  ASSERT_NE(pause, nullptr);
  std::vector<int> choices;
  // Records every reported tag in order, so a missing, extra or doubled report shows up in the one
  // comparison at the end.
  pause->setOnClickMenuListener([&choices](PausePopup::Tag tag) { choices.push_back(tag); });
  SceneManager::getScene()->addChild(pause, 1000);
  frame();
  // During the slide the outside catcher does not exist yet (and the fade locks the screen at first).
  advance(0.18f);
  tap(Vec2(5, 5));
  EXPECT_TRUE(choices.empty());
  // 0.18 + 0.15 = 0.33 s: the slide is over, and the same tap now counts as going back.
  advance(0.15f);
  tap(Vec2(5, 5));
  const engine::Rect panel = pause->getPanel()->getBoundingBox();
  // Lands inside the panel, 8 units above its lower edge, and must report nothing. That is why the
  // five taps from here and above give only four choices: outside, home, how to play and the back
  // button.
  tap(Vec2(panel.getMidX(), panel.getMinY() + 8));
  tap(pause->getContentView()->getChildByTag(PausePopup::HOME)->convertToWorldSpaceAR(Vec2()));
  tap(pause->getContentView()->getChildByTag(PausePopup::HOW_TO_PLAY)->convertToWorldSpaceAR(Vec2()));
  tap(pause->getChildByTag(PausePopup::GO_BACK)->convertToWorldSpaceAR(Vec2()));
  EXPECT_EQ(choices,
            (std::vector<int>{PausePopup::GO_BACK, PausePopup::HOME, PausePopup::HOW_TO_PLAY, PausePopup::GO_BACK}));
}

TEST_F(MenuPopupsTest, TheResultPopupOpensTheSettingsAndOnTheBackKeyTheExitAlert) {
  auto* result = ResultPopup::create(GameResult::FAIL);
  ASSERT_NE(result, nullptr);
  SceneManager::getScene()->addChild(result, 1000);
  frame();
  tap(result->getChildByTag(ResultPopup::TAG_SETTING)->convertToWorldSpaceAR(Vec2()));
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::SETTING), 1);
  // Lets the settings finish opening, so that the key reaches a popup ready to close.
  advance(0.3f);
  // The settings are in front: the key closes them, not the result.
  backKey();
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::SETTING), 0);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::EXIT_APP), 0);
  backKey();
  auto* alert = dynamic_cast<ExitAlertPopup*>(PopupManager::getPopup(PopupType::EXIT_APP));
  ASSERT_NE(alert, nullptr);
  // The alert opened from the result has a listener, so its yes button has something to call.
  EXPECT_TRUE(alert->getOnExitAppListener());
}

TEST_F(MenuPopupsTest, ASecondCloseWhileClosingIsIgnored) {
  struct Case {
    PopupType type;
    bool byBackKey;
  };
  // Both ways of closing are tried on both popups, as the key and the outside tap arrive by
  // different routes.
  for (const Case& c : {Case{PopupType::SETTING, true}, Case{PopupType::SETTING, false},
                        Case{PopupType::EXIT_APP, true}, Case{PopupType::EXIT_APP, false}}) {
    BasePopup* popup = PopupManager::show(c.type, -1);
    ASSERT_NE(popup, nullptr);
    int dismissed = 0;
    popup->setOnDismissListener([&dismissed](engine::Node*) { ++dismissed; });
    advance(0.3f);
    const int clicks = heard(constants::SOUND_EFFECT_01);
    // The second close comes with no advance() in between, while the popup is still sliding away.
    // It must add neither a click sound nor a second report to the dismiss listener.
    for (int i = 0; i < 2; ++i) {
      if (c.byBackKey) {
        backKey();
      } else {
        tap(Vec2(5, 5));
      }
    }
    advance(0.4f);
    EXPECT_EQ(heard(constants::SOUND_EFFECT_01), clicks + 1) << popupTypeName(c.type) << " back " << c.byBackKey;
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(PopupManager::getPopupCount(), 0);
  }
}

TEST_F(MenuPopupsTest, TheCreditsPauseAndStageClearIgnoreTheBackKey) {
  // The credits open through the manager; the other two are built by hand and attached to the
  // scene. The manager's count must include all three.
  const std::vector<std::function<BasePopup*()>> builders{
      [] { return PopupManager::show(PopupType::CREDIT, -1); },
      [] {
        auto* pause = PausePopup::create();
        pause->setOnClickMenuListener([](PausePopup::Tag) {});
        SceneManager::getScene()->addChild(pause, 1000);
        return pause;
      },
      [] {
        auto* clear = StageClearPopup::create(Database::getInstance()->getStage(1));
        SceneManager::getScene()->addChild(clear, 1000);
        return clear;
      },
  };
  for (const auto& build : builders) {
    BasePopup* popup = build();
    ASSERT_NE(popup, nullptr);
    // Waits until the opening is over, so that the key is ignored because of the popup and not
    // because of its slide.
    advance(0.4f);
    backKey();
    advance(0.4f);
    EXPECT_EQ(PopupManager::getPopupCount(), 1) << popupTypeName(popup->getType());
    // The title does not open an exit alert behind it either.
    EXPECT_EQ(PopupManager::getPopupCount(PopupType::EXIT_APP), 0);
    // Closed by code, since the key does not do it; a popup left open would raise the count in the
    // next pass.
    popup->dismiss();
  }
}

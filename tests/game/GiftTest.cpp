// The gift manager: reward amounts, the balloon's flight, one balloon at a time, the switch-off at a scene
// change, listeners by target, and the boost flow through the loading bar and a rewarded video.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScreensFixture.h"
#include "app/CommonLoadingBar.h"
#include "data/RankingManager.h"
#include "game/GiftBox.h"
#include "game/GiftPopup.h"
#include "library/QMButton.h"
#include "plugins/AdUnit.h"
#include "plugins/AdsHelper.h"

using around_test::ScreensTest;
using engine::Vec2;

namespace {

// The tests run on the title screen, as a balloon is added to the current scene. They share a way
// to prepare the ads with a record of Java calls, and a way to open the boost offer while counting
// its rewards.
class GiftTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    openTitle();
  }
  GiftManager* gifts() { return GiftManager::getInstance(); }
  // Ads with a recorded Java side; the rewarded video is loaded.
  void readyAds() {
    // Only the method names are recorded, which is enough to tell whether a video was asked for.
    // The lambda writes to this fixture's list and so depends on the fixture being alive.
    quelmar::AdsHelper::setJavaCallerForTesting([this](const std::string& method, const std::vector<std::string>&) {
      javaCalls.push_back(method);
      return 1.0f;
    });
    quelmar::AdsHelper::getInstance()->init(quelmar::AdsConfig{});
    quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(true);
    // As at start-up, the manager listens once the ads exist.
    GiftManager::destroyInstance();
    // The manager is now a new one, so call readyAds before adding listeners or holding a pointer
    // from getGift.
    gifts()->init();
  }
  quelmar::AdsEventDispatcher* ads() { return quelmar::AdsHelper::getInstance()->getEventDispatcher(); }
  // Opens the boost offer with a listener that counts the rewards it grants; the offer's enter action has run.
  GiftPopup* openBoostOfferCounting(int& rewards, GiftListener*& listener) {
    listener = GiftListener::create();
    // The counter is captured by reference and must live as long as the listener can be called.
    // That is why the listener is handed back to the caller, who may have to remove it first.
    listener->onGiftRewarded = [&rewards](const GiftRewardItem&) { ++rewards; };
    gifts()->addListener(listener);
    gifts()->showPopup(GiftType::BOOST);
    auto* popup = dynamic_cast<GiftPopup*>(PopupManager::getPopup(PopupType::GIFT));
    if (popup) advance(0.3f);
    return popup;
  }
  std::vector<std::string> javaCalls;
};

}  // namespace

TEST_F(GiftTest, TheBoostGrowsWithTheBestScoreInTensUpToAThousand) {
  struct Case {
    int best;
    int amount;
  };
  // The rows fit 52% of the best score, rounded down to tens and kept between 200 and 1000. A best
  // of 1923 gives 999.96 and so 990, while 1924 gives 1000.48 and so reaches 1000; 400 gives 208
  // and so 200.
  const Case cases[] = {{0, 200}, {399, 200}, {400, 200}, {1000, 520}, {1923, 990}, {1924, 1000}, {5000, 1000}};
  for (const Case& c : cases) EXPECT_EQ(GiftManager::boostAmount(c.best), c.amount) << "best " << c.best;
}

TEST_F(GiftTest, EveryFlightStaysInsideItsBoundsAndCrossesInSixteenSeconds) {
  for (const engine::Size win : {engine::Size(720, 1280), engine::Size(960, 1280)}) {
    std::set<int> counts;
    for (int seed = 1; seed <= 200; ++seed) {
      // Each flight gets a fixed seed, so a failing one can be repeated from the seed in its
      // message.
      engine::seedRandom(static_cast<uint32_t>(seed));
      const float w = 120;
      const GiftBox::Flight flight = GiftBox::planFlight(win, w);
      counts.insert(flight.segments);
      ASSERT_GE(flight.segments, 2);
      ASSERT_LE(flight.segments, 4);
      // The crossing time is split evenly, whatever the number of segments: two take 8 s each,
      // four take 4 s each.
      EXPECT_FLOAT_EQ(flight.segmentSeconds * static_cast<float>(flight.segments), 16.0f);
      EXPECT_GE(flight.baseY, std::floor(win.height * 0.35f));
      EXPECT_LE(flight.baseY, std::floor(win.height * 0.65f));
      const bool rightward = flight.startX < 0;
      // The balloon starts and ends half its width outside the screen, so it is fully hidden at
      // both ends. With a width of 120 on a 720 screen these are x = -60 and x = 780.
      EXPECT_FLOAT_EQ(flight.startX, rightward ? -w / 2 : win.width + w / 2);
      EXPECT_FLOAT_EQ(flight.endX, rightward ? win.width + w / 2 : -w / 2);
      EXPECT_FLOAT_EQ(flight.end.back().x, flight.endX);
      for (size_t i = 0; i < flight.end.size(); ++i) {
        // The control points may swing further than the base height: for a height of 1280 they
        // range from 320 to 1070, while the base stays between 448 and 832.
        for (const Vec2& control : {flight.control1[i], flight.control2[i]}) {
          EXPECT_GE(control.y, win.height * 0.25f) << "seed " << seed;
          EXPECT_LE(control.y, win.height * 0.75f + 110) << "seed " << seed;
        }
        // Every segment returns to the base height, so the next one starts level with it.
        EXPECT_FLOAT_EQ(flight.end[i].y, flight.baseY);
      }
    }
    // Over the 200 seeds each allowed count has to turn up, which the range checks above alone
    // would not show.
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
  }
}

TEST_F(GiftTest, OneBalloonAtATimeAndASceneSwitchTakesItAway) {
  EXPECT_TRUE(gifts()->addGiftBox(GiftType::BOOST));
  EXPECT_FALSE(gifts()->addGiftBox(GiftType::BOOST));
  GiftManager::Gift* boost = gifts()->getGift(GiftType::BOOST);
  ASSERT_NE(boost, nullptr);
  EXPECT_FALSE(boost->checkEnabled);
  // The reference keeps the box alive after the scene has let go of it, so its parent can still be
  // asked for at the end.
  engine::RefPtr<GiftBox> box = boost->giftBox;
  EXPECT_EQ(box->getParent(), SceneManager::getScene());
  // It waits half a second, then flies.
  const Vec2 start = box->getPosition();
  advance(0.5f);
  EXPECT_EQ(box->getPosition().x, start.x);
  advance(0.5f);
  EXPECT_NE(box->getPosition().x, start.x);

  // The gift is switched on first, so that finding it off afterwards is the work of the scene
  // switch.
  gifts()->setEnabled(true);
  SceneManager::getInstance()->replace(SceneType::MAIN);
  // The manager forgets the box within the replace call. The node itself is checked for its parent
  // only later, once the switch has had time to run.
  EXPECT_EQ(boost->giftBox, nullptr);
  EXPECT_TRUE(boost->checkEnabled);
  EXPECT_FALSE(boost->enabled);
  advance(0.2f);
  EXPECT_EQ(box->getParent(), nullptr);
  EXPECT_EQ(gifts()->getGift(static_cast<GiftType>(3)), nullptr);
  EXPECT_FALSE(gifts()->removeGiftBox(GiftType::BOOST));
}

TEST_F(GiftTest, ListenersHearEachRewardOnceAndLeaveByTarget) {
  auto* owner = engine::Node::create();
  engine::RefPtr<engine::Node> keep(owner);
  int rewards = 0;
  auto* listener = GiftListener::create();
  listener->setTarget(owner);
  listener->onGiftRewarded = [&rewards](const GiftRewardItem& item) { rewards += item.amount; };
  gifts()->addListener(listener);
  // The same listener is added twice on purpose: a double entry would bring the sum to 600.
  gifts()->addListener(listener);
  GiftRewardItem item;
  item.type = GiftType::BOOST;
  item.amount = 300;
  gifts()->onGiftRewarded(item);
  EXPECT_EQ(rewards, 300);
  removeListeners(owner);
  gifts()->onGiftRewarded(item);
  EXPECT_EQ(rewards, 300);
}

TEST_F(GiftTest, TappingTheBalloonOffersTheBoostAndAWatchedVideoGrantsIt) {
  readyAds();
  std::vector<std::string> heardEvents;
  auto* listener = GiftListener::create();
  listener->onClickBox = [&heardEvents](GiftType) { heardEvents.push_back("click"); };
  listener->onGiftRewarded = [&heardEvents](const GiftRewardItem& item) {
    heardEvents.push_back("reward " + std::to_string(item.amount));
  };
  gifts()->addListener(listener);
  // The best score is set before the tap because the offer fixes its amount when it is shown: 52%
  // of 1000 is 520.
  RankingManager::setBestScore(1000);

  gifts()->onClickBox(GiftType::BOOST);
  auto* popup = dynamic_cast<GiftPopup*>(PopupManager::getPopup(PopupType::GIFT));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getGiftRewardItem().amount, 520);
  EXPECT_EQ(popup->getLocalZOrder(), GiftManager::Z_GIFT_POPUP);
  advance(0.3f);

  auto* boost = dynamic_cast<QMButton*>(popup->getPanel()->getChildByTag(GiftPopup::TAG_BOOST));
  ASSERT_NE(boost, nullptr);
  int gets = 0;
  // The original handler is copied before it is replaced, so the wrapper can count the call and
  // still start the real flow.
  const auto get = popup->getOnGetListener();
  popup->setOnGetListener([&gets, get](engine::Node* node) {
    ++gets;
    get(node);
  });
  tap(boost->convertToWorldSpaceAR(Vec2()));
  // The second tap checks that the button takes only one, as a second get would ask for the video
  // twice.
  tap(boost->convertToWorldSpaceAR(Vec2()));
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(javaCalls.back(), "showRewardedVideo");
  auto* bar = dynamic_cast<CommonLoadingBar*>(PopupManager::getPopup(PopupType::LOADING_BAR));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getUIDelay(), 0.1f);

  // The video's opening, not the tap, removes both the loading bar and the offer. The check for
  // new balloons stays off meanwhile.
  ads()->dispatchOpenedEvent(quelmar::AdType::REWARDED_VIDEO);
  frame();
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::LOADING_BAR), 0);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::GIFT), 0);
  EXPECT_FALSE(gifts()->getGift(GiftType::BOOST)->checkEnabled);

  ads()->dispatchRewardedEvent("boost", 1);
  ads()->dispatchClosedEvent(quelmar::AdType::REWARDED_VIDEO);
  frame();
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  // The reward is held back for a moment after the close, with touches locked: it is not there
  // after 0.35 s but is after 0.45 s, and the lock goes with it.
  advance(0.35f);
  EXPECT_EQ(heardEvents, (std::vector<std::string>{"click"}));
  advance(0.1f);
  EXPECT_EQ(heardEvents, (std::vector<std::string>{"click", "reward 520"}));
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

TEST_F(GiftTest, AVideoClosedWithoutTheRewardGrantsNothing) {
  readyAds();
  int rewards = 0;
  GiftListener* listener = nullptr;
  GiftPopup* popup = openBoostOfferCounting(rewards, listener);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getGiftRewardItem().amount, 200);
  popup->getOnGetListener()(popup);
  ads()->dispatchOpenedEvent(quelmar::AdType::REWARDED_VIDEO);
  ads()->dispatchClosedEvent(quelmar::AdType::REWARDED_VIDEO);
  // A full second is well past the delay with which a reward would arrive, so a count of zero
  // means that none is on its way.
  advance(1.0f);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(gifts()->getGift(GiftType::BOOST)->checkEnabled);
}

TEST_F(GiftTest, ClosingTheOfferReenablesTheCheckTwoAndAHalfSecondsLater) {
  gifts()->showPopup(GiftType::BOOST);
  auto* popup = dynamic_cast<GiftPopup*>(PopupManager::getPopup(PopupType::GIFT));
  ASSERT_NE(popup, nullptr);
  advance(0.3f);
  backKey();
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::GIFT), 0);
  EXPECT_FALSE(gifts()->getGift(GiftType::BOOST)->checkEnabled);
  // This is 2.6 s after the back key and the check is still off, so the 2.5 s do not run from the
  // key press but from a later point in the closing. By 2.9 s they are over.
  advance(2.3f);
  EXPECT_FALSE(gifts()->getGift(GiftType::BOOST)->checkEnabled);
  advance(0.3f);
  EXPECT_TRUE(gifts()->getGift(GiftType::BOOST)->checkEnabled);
}

TEST_F(GiftTest, CheckGiftNeedsABestScoreOfAHundredAndALoadedVideo) {
  struct Case {
    int best;
    bool loaded;
    bool box;
  };
  readyAds();
  // The first two rows each miss one condition, the score by a single point or the video, and only
  // the last meets both.
  for (const Case& c : {Case{99, true, false}, Case{100, false, false}, Case{100, true, true}}) {
    engine::KeyValueStore::getInstance()->setInt(RankingManager::KEY_BEST_SCORE, c.best);
    quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(c.loaded);
    gifts()->checkGift(GiftType::BOOST);
    EXPECT_EQ(gifts()->getGift(GiftType::BOOST)->giftBox != nullptr, c.box) << "best " << c.best;
    // The box is removed so that the next row starts without one; a leftover would be taken for
    // the row's own result.
    gifts()->removeGiftBox(GiftType::BOOST);
  }
}

TEST_F(GiftTest, AVideoThatCannotPlayTakesTheWaitOverlayAwayAndGrantsNothing) {
  struct Case {
    const char* name;
    bool loaded;
    bool failsToLoad;
    bool asksJava;
  };
  // The wait overlay blocks every touch; with no video to report back it would stay up for good.
  for (const Case& c : {Case{"not loaded", false, false, false}, Case{"fails to load", true, true, true}}) {
    SCOPED_TRACE(c.name);
    readyAds();
    // The record is emptied after the ads are set up, so the count below covers only what the
    // offer itself asks for.
    javaCalls.clear();
    quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(c.loaded);
    int rewards = 0;
    GiftListener* listener = nullptr;
    GiftPopup* popup = openBoostOfferCounting(rewards, listener);
    ASSERT_NE(popup, nullptr);
    popup->getOnGetListener()(popup);
    if (c.failsToLoad) {
      // The overlay must be up before the failure is reported, or its absence later would prove
      // nothing.
      ASSERT_EQ(PopupManager::getPopupCount(PopupType::LOADING_BAR), 1);
      ads()->dispatchFailedToLoadEvent(quelmar::AdType::REWARDED_VIDEO, 3);
    }
    advance(0.5f);
    EXPECT_EQ(PopupManager::getPopupCount(PopupType::LOADING_BAR), 0);
    EXPECT_EQ(std::count(javaCalls.begin(), javaCalls.end(), "showRewardedVideo"), c.asksJava ? 1 : 0);
    EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
    EXPECT_EQ(rewards, 0);
    // Unlike after an opened video, the offer is still there and is removed by hand. The listener
    // has to go as well, because the counter it refers to ends with this pass of the loop.
    popup->removeFromParent();
    gifts()->removeListener(listener);
  }
}

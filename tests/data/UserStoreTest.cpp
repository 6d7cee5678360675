// Coins and the cleared stage: defaults, persistence and the coin-change event.

#include "ShellFixture.h"

#include <climits>

#include "app/Constants.h"
#include "engine/event/EventDispatcher.h"

using shell_test::ShellTest;

namespace {

class UserStoreTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // first_coin is the balance a player has before any coin value is stored, so the tests here
    // start from 100.
    GameConfiguration::getInstance()->parse(R"({"first_coin": 100, "max_score": 999})");
    // Counting the events lets a test tell a change that was announced from one that was refused
    // silently.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        constants::EVENT_UPDATE_USER_COIN, [this](engine::EventCustom*) { ++coinEvents; });
  }
  int coinEvents = 0;
};

// The defaults are worked out on reading. Neither getter may store them, so the two keys stay
// absent until something is really set.
TEST_F(UserStoreTest, FreshInstallReadsDefaultsWithoutWriting) {
  EXPECT_EQ(User::getCoin(), 100);
  EXPECT_EQ(User::getClearStage(), 0);
  EXPECT_FALSE(store()->contains(User::KEY_COIN));
  EXPECT_FALSE(store()->contains(User::KEY_CLEAR_STAGE));
}

TEST_F(UserStoreTest, ClearStageOnlyGrowsUntilReset) {
  struct Step {
    int set;
    int expected;
  };
  // The steps share one store. After 3, setting 2 leaves 3, and after 7, setting -1 leaves 7, so
  // replaying an earlier stage cannot take progress back. Only the reset below lowers it.
  const Step steps[] = {{3, 3}, {2, 3}, {3, 3}, {7, 7}, {-1, 7}};
  for (const Step& s : steps) {
    User::setClearStage(s.set);
    EXPECT_EQ(User::getClearStage(), s.expected) << "after setClearStage(" << s.set << ")";
  }
  User::resetClearStage();
  EXPECT_EQ(User::getClearStage(), 0);
}

// The balance carries over from step to step, starting at 100, and `events` is the running total,
// so steps cannot be reordered or removed without changing the later rows.
TEST_F(UserStoreTest, CoinOperationsAndTheirEvents) {
  struct Step {
    const char* what;
    std::function<bool()> run;
    bool result;
    int balance;
    int events;
  };
  // A refused spend changes nothing and sends no event, but spending 0 succeeds and sends one.
  // Near the top, INT_MAX - 5 plus 10 would overflow and is held at INT_MAX. Spending a negative
  // amount adds coins under the same limit: INT_MIN taken from 0 is one more than INT_MAX, so it
  // also ends at INT_MAX.
  const Step steps[] = {
      {"earn 50",
       [] {
         User::earnCoin(50);
         return true;
       },
       true, 150, 1},
      {"spend exactly the balance", [] { return User::spendCoin(150); }, true, 0, 2},
      {"spend one more", [] { return User::spendCoin(1); }, false, 0, 2},
      {"set 30",
       [] {
         User::setCoin(30);
         return true;
       },
       true, 30, 3},
      {"spend 31", [] { return User::spendCoin(31); }, false, 30, 3},
      {"spend 0", [] { return User::spendCoin(0); }, true, 30, 4},
      {"enough for 30", [] { return User::isEnoughCoin(30); }, true, 30, 4},
      {"not enough for 31", [] { return User::isEnoughCoin(31); }, false, 30, 4},
      {"set near the top",
       [] {
         User::setCoin(INT_MAX - 5);
         return true;
       },
       true, INT_MAX - 5, 5},
      {"earn past the top saturates",
       [] {
         User::earnCoin(10);
         return true;
       },
       true, INT_MAX, 6},
      {"spend a negative amount at the top", [] { return User::spendCoin(-1); }, true, INT_MAX, 7},
      {"spend all of it", [] { return User::spendCoin(INT_MAX); }, true, 0, 8},
      {"spend the lowest amount from 0", [] { return User::spendCoin(INT_MIN); }, true, INT_MAX, 9},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.run(), s.result);
    EXPECT_EQ(User::getCoin(), s.balance);
    EXPECT_EQ(coinEvents, s.events);
  }
}

TEST_F(UserStoreTest, ValuesSurviveARestart) {
  User::setClearStage(12);
  User::setCoin(77);
  // Reads after this stand for the next launch, so both values must have reached storage without
  // the test asking for a flush.
  endProcess();
  EXPECT_EQ(User::getClearStage(), 12);
  EXPECT_EQ(User::getCoin(), 77);
}

TEST_F(UserStoreTest, InitSwitchesBannerAndInterstitialOff) {
  // The stub answers each call meant for the Java side with 1, and has to be in place before
  // init() so that no real call is tried.
  quelmar::AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 1.0f; });
  quelmar::AdsConfig config;
  config.appId = "app";
  quelmar::AdsHelper::getInstance()->init(config);
  // Runs after the ads are initialised, because it switches off two of their formats. Rewarded
  // video must stay enabled.
  User::getInstance()->init();
  auto* ads = quelmar::AdsHelper::getInstance();
  EXPECT_FALSE(ads->getBanner()->isEnabled());
  EXPECT_FALSE(ads->getInterstitial()->isEnabled());
  EXPECT_TRUE(ads->getRewardedVideo()->isEnabled());
  EXPECT_FALSE(quelmar::AdsHelper::isBannerVisible());
}

}  // namespace

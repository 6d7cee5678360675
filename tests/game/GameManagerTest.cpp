// The game manager's transitions: state, persistence, analytics parameters and which events reach the bus.

#include <gtest/gtest.h>

#include "GameFixture.h"

using game_test::GameTest;

namespace {

// These tests drive GameManager directly, without a play scene. A listener turns each event into a
// short word, so one comparison of the list checks which events were sent, in what order and how
// often.
class GameManagerTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    loadContent();
    // The listener is registered only after the content is loaded, so the list starts with what
    // the test itself causes. Stage events carry the stage number: a clear of stage 2 becomes
    // "clear2".
    listener = GameEventListener::create(nullptr);
    listener->onGamePause = [this] { events.push_back("pause"); };
    listener->onGameResume = [this] { events.push_back("resume"); };
    listener->onGameOver = [this] { events.push_back("over"); };
    listener->onStageClear = [this](const StageData& s) { events.push_back("clear" + std::to_string(s.stage)); };
    listener->onStageChanged = [this](const StageData& s) { events.push_back("stage" + std::to_string(s.stage)); };
    listener->onMoveNextStage = [this](const StageData& s) { events.push_back("next" + std::to_string(s.stage)); };
    GameManager::getEventDispatcher()->addListener(listener);
  }
  GameEventListener* listener = nullptr;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(GameManagerTest, EnterStartsAfterTheClearedStageAndCountsPlays) {
  User::setClearStage(1);
  GameManager::onGameEnter();
  // The whole state value is compared here, not a single flag as with hasState, so any other state
  // left set would fail the check.
  EXPECT_EQ(GameManager::getInstance()->getState(), static_cast<uint32_t>(GameState::ENTERED));
  GameManager::getInstance()->setStage(User::getClearStage() + 1);
  GameManager::onGameStart();
  EXPECT_EQ(GameManager::getInstance()->getState(), static_cast<uint32_t>(GameState::PLAYING));
  // Only the start announces the stage. Neither entering nor setStage sends an event, which is why
  // the list has a single entry.
  EXPECT_EQ(events, (std::vector<std::string>{"stage2"}));
  EXPECT_EQ(GameManager::getPlayCount(), 1);
  // A restart counts as another play and puts the stage back to 1, even though stage 2 was being
  // played. A caller that wants to replay a different stage has to set it itself.
  GameManager::onGameRestart();
  EXPECT_EQ(GameManager::getPlayCount(), 2);
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 1);
}

TEST_F(GameManagerTest, GameOverReportsItsKindAndStage) {
  struct Case {
    int stage;
    bool timeout;
    const char* overType;
  };
  // The second case runs on the same manager, with the state still over from the first. This is
  // why the result count is compared with its value before the call and not with a fixed number.
  const Case cases[] = {{3, true, "timeout"}, {2, false, "draw_miss"}};
  for (const auto& c : cases) {
    GameManager::getInstance()->setStage(c.stage);
    const int before = GameManager::getInstance()->getResultCount();
    GameManager::onGameOver(c.timeout);
    EXPECT_TRUE(GameManager::getInstance()->hasState(GameState::OVER));
    EXPECT_EQ(GameManager::getInstance()->getResultCount(), before + 1);
    const std::string line = analyticsEvents().back();
    const std::string stage = std::to_string(c.stage);
    EXPECT_NE(line.find("\"event\":\"game_over\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"over_type\":\"" + std::string(c.overType) + "\""), std::string::npos) << line;
    // The combined parameter joins stage and kind with a hyphen, so the first case must log
    // "3-timeout" and the second "2-draw_miss".
    EXPECT_NE(line.find("\"stage_over_type\":\"" + stage + "-" + c.overType + "\""), std::string::npos) << line;
    // The quotes around the number matter: the stage is logged as a string, and the closing quote
    // keeps 3 from matching 30.
    EXPECT_NE(line.find("\"stage\":\"" + stage + "\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"stage_range\""), std::string::npos) << line;
  }
}

// A real clear and a skip both save the stage and log a clear. Only the real clear counts as a
// result and reaches the listeners; the skip logs one more line of its own instead.
TEST_F(GameManagerTest, ClearAndSkipPersistAndReport) {
  GameManager::getInstance()->setStage(2);
  GameManager::onStageClear(false);
  EXPECT_EQ(User::getClearStage(), 2);
  EXPECT_EQ(GameManager::getInstance()->getResultCount(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"clear2"}));
  EXPECT_NE(analyticsEvents().back().find("\"event\":\"stage_clear\""), std::string::npos);

  events.clear();
  GameManager::getInstance()->setStage(3);
  // The size before the call is also the index of the first new line, so the two lines of the skip
  // are at before and before + 1. The ASSERT on the size keeps those reads in range.
  const size_t before = analyticsEvents().size();
  GameManager::onStageClear(true);
  EXPECT_EQ(User::getClearStage(), 3);
  EXPECT_EQ(GameManager::getInstance()->getResultCount(), 1);  // a skip is not a result
  EXPECT_TRUE(events.empty());                                 // and dispatches no clear
  const auto lines = analyticsEvents();
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_NE(lines[before].find("\"event\":\"stage_clear\""), std::string::npos);
  EXPECT_NE(lines[before + 1].find("\"event\":\"stage_skip\""), std::string::npos);
  EXPECT_NE(lines[before + 1].find("\"stage\":\"3\""), std::string::npos);
}

// The stage is advanced before the first event goes out, so from stage 1 listeners already hear 2.
// Finishing the move does not advance again; it announces the same stage as current.
TEST_F(GameManagerTest, MoveNextStageAdvancesAndFinishAnnouncesTheStage) {
  GameManager::getInstance()->setStage(1);
  GameManager::onMoveNextStage();
  GameManager::onMoveNextStageFinished();
  EXPECT_EQ(events, (std::vector<std::string>{"next2", "stage2"}));
}

// Five calls leave two events: the first resume finds nothing paused, and each repeated call finds
// its state already reached.
TEST_F(GameManagerTest, PauseAndResumeDispatchOnlyOnChange) {
  GameManager::onGameResume();
  GameManager::onGamePause();
  GameManager::onGamePause();
  GameManager::onGameResume();
  GameManager::onGameResume();
  EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(GameManagerTest, ExitPausesResetsAndMarksExited) {
  GameManager::getInstance()->setStage(2);
  GameManager::onGameExit();
  // The exit resets the stage from 2 to 1 without announcing it, so the pause is the only event.
  // The pause also leaves no trace in the state, which is exactly the exited value.
  EXPECT_EQ(events, (std::vector<std::string>{"pause"}));
  EXPECT_EQ(GameManager::getInstance()->getState(), static_cast<uint32_t>(GameState::EXITED));
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 1);
}

TEST_F(GameManagerTest, GiftItemsAndContinueFlags) {
  // Asking for an item that was not given returns an empty item of type NONE, so the caller can
  // read its fields without a null check.
  EXPECT_EQ(GameManager::getInstance()->getGiftItem(GiftType::BOOST).type, GiftType::NONE);
  EXPECT_TRUE(GameManager::getInstance()->getGiftItem(GiftType::BOOST).values.empty());
  GameManager::getInstance()->setGiftItems({GiftRewardItem{GiftType::BOOST, 2, {7}}});
  EXPECT_TRUE(GameManager::getInstance()->hasGiftItem(GiftType::BOOST));
  EXPECT_EQ(GameManager::getInstance()->getGiftItem(GiftType::BOOST).amount, 2);
  EXPECT_EQ(GameManager::getInstance()->getGiftItem(GiftType::BOOST).values, std::vector<int32_t>{7});

  // A continue is offered after a game over and is used up by taking it. Taking it also clears the
  // over state and leaves a mark that the game was continued.
  GameManager::onGameOver(false);
  EXPECT_TRUE(GameManager::getInstance()->isContinuable());
  GameManager::onGameContinue();
  EXPECT_FALSE(GameManager::getInstance()->isContinuable());
  EXPECT_FALSE(GameManager::getInstance()->hasState(GameState::OVER));
  EXPECT_TRUE(GameManager::getInstance()->hasState(GameState::CONTINUED));
}

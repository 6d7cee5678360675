// The --show viewer on the title: the stage-clear popup it opens names a real stage of the content for any saved
// progress, including a damaged store or progress from larger content.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "devtools/ShowOption.h"
#include "popups/StageClearPopup.h"

using around_test::ScreensTest;

namespace {

class ShowOptionTest : public ScreensTest {
protected:
  static void saveClearStage(int stage) {
    engine::KeyValueStore::getInstance()->setInt(User::KEY_CLEAR_STAGE, stage);
    engine::KeyValueStore::getInstance()->flush();
  }
};

TEST_F(ShowOptionTest, TheStageClearViewShowsTheNextStageHeldToTheContent) {
  loadContent();
  const int last = Database::getInstance()->getLastStage().stage;
  ASSERT_GT(last, 3);
  struct Case {
    int saved;
    int shown;
  };
  // In range: the stage after the cleared one. Below range reads as a fresh install; at or above the last stage
  // there is no next stage and the last one is shown.
  for (const Case& c :
       {Case{0, 1}, Case{2, 3}, Case{-5, 1}, Case{last, last}, Case{last + 1, last}, Case{9999, last}}) {
    SCOPED_TRACE(c.saved);
    saveClearStage(c.saved);
    openTitle();
    ASSERT_TRUE(openShowTarget("stage_clear"));
    auto* popup = dynamic_cast<StageClearPopup*>(PopupManager::getPopup(PopupType::STAGE_CLEAR));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getStageData().stage, c.shown);
    EXPECT_GT(popup->getStageData().time, 0);
    EXPECT_EQ(User::getClearStage(), c.saved);
    popup->removeFromParent();
    advance(0.1f);
  }
}

}  // namespace

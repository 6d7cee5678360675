// The wait overlay dismissed with a delay while its own appearance is still held back.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "app/CommonLoadingBar.h"
#include "engine/ui/Layout.h"

using around_test::ScreensTest;

namespace {

class CommonLoadingBarTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    openTitle();
  }
  static bool visible(CommonLoadingBar* bar) {
    return bar->getBackgroundView()->isVisible() || bar->getContentView()->isVisible();
  }
};

TEST_F(CommonLoadingBarTest, ADelayedDismissalBeforeTheBarAppearsKeepsItHiddenUntilRemoved) {
  auto* bar = CommonLoadingBar::create();
  ASSERT_NE(bar, nullptr);
  engine::RefPtr<CommonLoadingBar> keep(bar);
  bar->setUIDelay(0.3f);
  bar->show(nullptr, 2147483647);
  advance(0.1f);
  bar->dismissWithDelay(0.5f);
  // Past the point where the held-back appearance was due, until just before the removal.
  for (int step = 0; step < 9; ++step) {
    advance(0.05f);
    ASSERT_FALSE(visible(bar)) << "at " << 0.1f + 0.05f * static_cast<float>(step + 1) << " s";
    ASSERT_NE(bar->getParent(), nullptr);
  }
  advance(0.1f);
  EXPECT_EQ(bar->getParent(), nullptr);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::LOADING_BAR), 0);
}

}  // namespace

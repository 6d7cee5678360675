// The maker's buttons: sizes, press feedback, the toggle's refusal rule, and the layout record.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "library/QMButton.h"
#include "library/QMToggleButton.h"
#include "library/QMUIInfo.h"

using engine::Vec2;
using game_test::GameTest;

// Builds buttons and a toggle, presses them, and checks the size, scale and selected state that
// result. The plain button tests call the touch handlers directly and need no scene. The toggle
// test sends its touches through the director, so it needs a running scene and a frame after each
// tap. The layout record test applies two records to one node in turn, so the second starts from
// what the first left.
class ButtonTest : public GameTest {};
// Released after the test: the nodes it creates.
class QMUIInfoTest : public testing_support::TestBase {};

TEST_F(ButtonTest, SizeFromTheConfigOrTheImage) {
  QMButton::_Config empty;
  empty.size = engine::Size(50, 20);
  auto* plain = QMButton::create(empty);
  EXPECT_EQ(plain->getContentSize(), engine::Size(50, 20));
  EXPECT_EQ(plain->getImage(), nullptr);
  EXPECT_EQ(plain->getTitle(), nullptr);

  // An empty size makes the button take its size from the image, here 200 by 120.
  auto* image = QMButton::create("content/tress_hair_01.png", engine::Size());
  EXPECT_EQ(image->getContentSize(), engine::Size(200, 120));
  image->setContentSize(engine::Size(300, 60));
  EXPECT_EQ(image->getImage()->getContentSize(), engine::Size(300, 60));
  // The contents layer follows the button's centre: 300 / 2 = 150 and 60 / 2 = 30.
  EXPECT_EQ(image->getContentsLayer()->getPosition(), Vec2(150, 30));
}

TEST_F(ButtonTest, PressScalesTheContentsUntilTheTouchEnds) {
  auto* button = QMButton::create("content/tress_hair_01.png", engine::Size());
  // The zoom is added to 1 while pressed, so -0.05 shrinks the contents to 0.95.
  button->setZoomScale(-0.05f);
  std::vector<QMTouchEventType> phases;
  button->setOnTouchListener([&](engine::Node*, QMTouchEventType t) { phases.push_back(t); });
  button->onTouchBegan();
  EXPECT_FLOAT_EQ(button->getContentsLayer()->getScale(), 0.95f);
  // A move keeps the pressed scale and does not apply the zoom a second time.
  button->onTouchMoved();
  EXPECT_FLOAT_EQ(button->getContentsLayer()->getScale(), 0.95f);
  button->onTouchCanceled();
  EXPECT_FLOAT_EQ(button->getContentsLayer()->getScale(), 1.0f);
  EXPECT_EQ(phases, (std::vector<QMTouchEventType>{QMTouchEventType::BEGAN, QMTouchEventType::MOVED,
                                                   QMTouchEventType::CANCELED}));
  // The same scale-9 value twice changes nothing.
  button->setScale9Enabled(false);
  EXPECT_FALSE(button->isScale9Enabled());
}

TEST_F(ButtonTest, AToggleRefusedByItsListenerKeepsItsState) {
  auto* scene = engine::Scene::create();
  director()->runWithScene(scene);
  auto* toggle = QMToggleButton::create("content/tress_hair_01.png", "content/tress_game_bg_01.png", "");
  toggle->setPosition(360, 640);
  scene->addChild(toggle);
  frame();
  // Captured by reference, so changing it between taps changes the listener's answer. Returning
  // true refuses the change.
  bool refuse = true;
  std::vector<bool> asked;
  toggle->setOnSelectedListener([&](bool next) {
    asked.push_back(next);
    return refuse;
  });
  auto tap = [&] {
    director()->queueTouch(engine::Director::TouchPhase::Began, 0, Vec2(360, 640));
    director()->queueTouch(engine::Director::TouchPhase::Ended, 0, Vec2(360, 640));
    frame();
  };
  tap();
  EXPECT_FALSE(toggle->isSelected());
  refuse = false;
  tap();
  EXPECT_TRUE(toggle->isSelected());
  // Each question carries the state the tap would lead to. The refused tap left the toggle off, so
  // the second tap asks for true again.
  EXPECT_EQ(asked, (std::vector<bool>{true, true}));
  toggle->setSelected(false);
  EXPECT_EQ(asked.size(), 2u) << "setSelected does not ask";
}

TEST_F(QMUIInfoTest, ApplyLeavesTagAndZOrderAtTheirDefaults) {
  auto* node = engine::Node::create();
  node->setTag(7);
  node->setLocalZOrder(3);
  QMUIInfo(Vec2(0.5f, 0.5f), Vec2(10, 20), "x.png").apply(node);
  EXPECT_EQ(node->getTag(), 7);
  EXPECT_EQ(node->getLocalZOrder(), 3);
  EXPECT_EQ(node->getPosition(), Vec2(10, 20));
  // The longer form takes the tag first and the z-order second, and overwrites the 7 and 3 kept
  // above.
  QMUIInfo(5, 2, Vec2(), Vec2(), "").apply(node);
  EXPECT_EQ(node->getTag(), 5);
  EXPECT_EQ(node->getLocalZOrder(), 2);
}

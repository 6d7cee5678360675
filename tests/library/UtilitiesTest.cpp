// The library's utilities: strings, colours, time formatting, angles and node boxes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "TestBase.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "library/Log.h"
#include "library/QMMath.h"
#include "library/QMNodeUtils.h"
#include "library/QMStringUtils.h"
#include "library/QMSystemUtils.h"

namespace {

// Checks the string, colour, time, angle, log and node helpers, mostly against small tables of
// inputs and expected results. The string, angle and log tests are plain calls with no set-up. The
// time test replaces the clock for the whole process and has to put it back. The node tests build
// small trees, and those that depend on running nodes start a scene and step the main loop once
// before they look.
TEST(QMStringUtilsTest, ToColor3B) {
  struct Case {
    const char* text;
    engine::Color3B colour;
  };
  // Exactly three pieces are needed, otherwise the result is white. Spaces around a number are
  // accepted. A piece that is no number still counts as a piece and reads as 0, so "red,2,3" gives
  // 0, 2, 3.
  const Case cases[] = {
      {" 255, 0 ,128 ", {255, 0, 128}}, {"1,2,3", {1, 2, 3}},  {"10,20", {255, 255, 255}},
      {"1,2,3,4", {255, 255, 255}},     {"", {255, 255, 255}}, {"red,2,3", {0, 2, 3}},
      {"1,2,", {255, 255, 255}},  // a final comma adds no piece
  };
  for (const Case& c : cases) {
    const engine::Color3B got = QMStringUtils::toColor3B(c.text);
    EXPECT_EQ(got, c.colour) << "'" << c.text << "' gave " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

TEST(QMStringUtilsTest, Split) {
  using Pieces = std::vector<std::string>;
  // Empty pieces are kept at the front and in the middle, but a separator at the very end opens no
  // new piece. So "a,b,," gives three pieces, the last one empty, and "," gives a single empty
  // piece.
  const std::pair<const char*, Pieces> cases[] = {
      {"a,,b,", {"a", "", "b"}}, {"", {}}, {",", {""}}, {"abc", {"abc"}}, {",x", {"", "x"}}, {"a,b,,", {"a", "b", ""}},
  };
  for (const auto& [text, pieces] : cases) EXPECT_EQ(QMStringUtils::split(text, ','), pieces) << "'" << text << "'";
}

TEST(QMStringUtilsTest, ReplaceAll) {
  struct Case {
    const char *text, *from, *to, *result;
  };
  // Matches are taken from left to right without overlap, so "aaaa" holds "aa" twice and becomes
  // "bb".
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is never rescanned
      {"abcabc", "bc", "", "aa"},   {"xyz", "q", "r", "xyz"},
      {"aaaa", "aa", "b", "bb"},    {"abc", "", "zz", "abc"},  // an empty pattern changes nothing
  };
  for (const Case& c : cases) EXPECT_EQ(QMStringUtils::replaceAll(c.text, c.from, c.to), c.result);
}

TEST(QMStringUtilsTest, InsertAndNumbers) {
  // The separator goes only between pieces: three pieces get two, and one piece or none gets none.
  EXPECT_EQ(QMStringUtils::insert({"x", "y", "z"}, "-"), "x-y-z");
  EXPECT_EQ(QMStringUtils::insert({}, "-"), "");
  EXPECT_EQ(QMStringUtils::insert({"only"}, ", "), "only");
  EXPECT_EQ(QMStringUtils::toNumber<int>("42"), 42);
  // Text that does not begin with a number gives 0 and raises no error.
  EXPECT_EQ(QMStringUtils::toNumber<int>("x42"), 0);
  EXPECT_EQ(QMStringUtils::toNumber<long>("1773144000"), 1773144000L);
  EXPECT_EQ(QMStringUtils::toString<int>(-7), "-7");
  EXPECT_EQ(QMStringUtils::toString(std::vector<uint8_t>{'h', 'i'}), "hi");
}

TEST(QMSystemUtilsTest, TimeFormattingAndTheTestClock) {
  // The hour and date below are local time. Fixing the zone keeps them at 12 and the 10th on a
  // machine set to any other zone.
  setenv("TZ", "UTC", 1);
  tzset();
  QMSystemUtils::setClockForTesting([] { return 1773144000.25; });  // 2026-03-10 12:00:00.25 UTC
  EXPECT_DOUBLE_EQ(QMSystemUtils::getCurrentTimeSeconds(), 1773144000.25);
  EXPECT_EQ(QMSystemUtils::timeToString(QMSystemUtils::getCurrentTimeSeconds(), "%Y-%m-%d"), "2026-03-10");
  EXPECT_EQ(QMSystemUtils::getCurrentTime().tm_hour, 12);
  // More than 79 characters: the result is empty rather than cut.
  EXPECT_EQ(QMSystemUtils::timeToString(0.0, std::string(80, 'x')), "");
  // 79 characters is the longest result that is still returned whole.
  EXPECT_EQ(QMSystemUtils::timeToString(0.0, std::string(79, 'x')), std::string(79, 'x'));
  // An empty function brings the real clock back. Otherwise later tests in this process would keep
  // reading the fixed time.
  QMSystemUtils::setClockForTesting({});
  EXPECT_GT(QMSystemUtils::getCurrentTimeSeconds(), 1.7e9);
}

TEST(QMMathTest, DegreesFromStraightUpClockwise) {
  const engine::Vec2 o(10, 10);
  struct Case {
    engine::Vec2 to;
    float degrees;
  };
  // The angle is that of the step from the first point to the second. From (10, 10) to (20, 10)
  // the step is (10, 0), which is 90. A step to the left gives -90, not 270.
  const Case cases[] = {{{10, 20}, 0}, {{20, 10}, 90}, {{10, 0}, 180}, {{0, 10}, -90}, {{20, 20}, 45}};
  for (const Case& c : cases) EXPECT_NEAR(QMMath::getDegree(o, c.to), c.degrees, 1e-3);
}

TEST(LogTest, RecordsCarryLevelAndFormattedMessage) {
  const quelmar::Log d = quelmar::Log::d("%s %d", "a", 1);
  const quelmar::Log e = quelmar::Log::e("x");
  // Levels rise with severity from 0 for d to 3 for e.
  EXPECT_EQ(d.getLevel(), 0);
  EXPECT_EQ(d.getMessage(), "a 1");
  EXPECT_EQ(quelmar::Log::i("i").getLevel(), 1);
  EXPECT_EQ(quelmar::Log::w("w").getLevel(), 2);
  EXPECT_EQ(e.getLevel(), 3);
  EXPECT_STREQ(e.getTitle(), "ERROR");
  const std::string huge(20000, 'z');
  // An overlong message is cut, not emptied: of 20000 characters the first 16383 remain.
  EXPECT_EQ(quelmar::Log::i("%s", huge.c_str()).getMessage().size(), 16383u);
}

// A record's message is what printf makes of the same call, whatever its conversions.
TEST(LogTest, AMessageReadsAsPrintfWritesIt) {
// The arguments are expanded twice, once for snprintf and once for the log, so they must have no
// side effects. The expected text has to stay below 512 characters, or snprintf would cut it.
#define EXPECT_AS_PRINTF(...)                                                       \
  {                                                                                 \
    char expected[512];                                                             \
    std::snprintf(expected, sizeof expected, __VA_ARGS__);                          \
    EXPECT_EQ(quelmar::Log::w(__VA_ARGS__).getMessage(), expected) << #__VA_ARGS__; \
  }
  // Gives the %p case an address that is the same in both calls.
  const int local = 0;
  EXPECT_AS_PRINTF("plain text");
  EXPECT_AS_PRINTF("%s onAdFailedToLoad errorCode: %d", "RewardedVideo", -3);
  EXPECT_AS_PRINTF("%5.2f|%-4d|%%|%#x|%+i|% d|%05u|%8d%%", 3.14159, 7, 255, 4, 9, 42u, 3);
  // Each star takes its number from the arguments: 12 in width 6, the first 3 letters of "abcdef"
  // padded to 8 on the left-aligned side, and one third with 2 decimals.
  EXPECT_AS_PRINTF("%*d|%-*.*s|%.*f", 6, 12, 8, 3, "abcdef", 2, 1.0 / 3);
  // Each length modifier gets an argument of its matching type, and 1LL << 40 does not fit in 32
  // bits, so a narrowed value would show.
  EXPECT_AS_PRINTF("%ld %lld %zu %td %jd %hd %hhu %c", -5L, 1LL << 40, size_t(7), ptrdiff_t(-2), intmax_t(9), short(-3),
                   static_cast<unsigned char>(200), 'q');
  EXPECT_AS_PRINTF("%e %G %a %lf %s", 12345.678, 0.0001, 1.5, 2.25, "");
  EXPECT_AS_PRINTF("%p", static_cast<const void*>(&local));
  // Numbered arguments are read out of order, so this prints "b a".
  EXPECT_AS_PRINTF("%2$s %1$s", "a", "b");
  EXPECT_AS_PRINTF("%Lf", 1.5L);
  // The longest argument list among these cases.
  EXPECT_AS_PRINTF("%d %d %d %d %d %d %d %d %d", 1, 2, 3, 4, 5, 6, 7, 8, 9);
#undef EXPECT_AS_PRINTF
}

class NodeUtilsTest : public testing_support::TestBase {};

TEST_F(NodeUtilsTest, BoundingBoxInWorld) {
  auto* parent = engine::Node::create();
  parent->setPosition(100, 200);
  auto* node = engine::Node::create();
  node->setContentSize(engine::Size(40, 20));
  node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  node->setPosition(10, 10);
  node->setScale(3);  // the node's own scale is not applied
  parent->addChild(node);

  // Not in a running scene: the box in the parent's space.
  engine::Rect box = QMNodeUtils::getBoundingBoxInWorld(node, 1, 1);
  // The anchor is the middle, so (10, 10) is the centre of the box: 10 - 40 / 2 = -10 and 10 - 20
  // / 2 = 0. The parent's (100, 200) is not added yet.
  EXPECT_FLOAT_EQ(box.origin.x, -10);
  EXPECT_FLOAT_EQ(box.origin.y, 0);
  EXPECT_FLOAT_EQ(box.size.width, 40);
  EXPECT_FLOAT_EQ(box.size.height, 20);

  auto* scene = engine::Scene::create();
  scene->addChild(parent);
  engine::Director::getInstance()->runWithScene(scene);
  // The nodes count as running only once the scene has been entered, and the helper gives world
  // space only for a running node.
  engine::Director::getInstance()->mainLoop(1.0f / 60);
  ASSERT_TRUE(node->isRunning());
  // The two factors scale width and height separately: 40 * 2 = 80 and 20 * 0.5 = 10. The centre
  // is the parent's (100, 200) plus the node's (10, 10).
  box = QMNodeUtils::getBoundingBoxInWorld(node, 2, 0.5f);
  // Centre (110, 210) in world space; the size scaled about it.
  EXPECT_FLOAT_EQ(box.origin.x, 110 - 40);
  EXPECT_FLOAT_EQ(box.origin.y, 210 - 5);
  EXPECT_FLOAT_EQ(box.size.width, 80);
  EXPECT_FLOAT_EQ(box.size.height, 10);
}

TEST_F(NodeUtilsTest, VisibleParentsAndRecursiveFlags) {
  auto* grandparent = engine::Node::create();
  auto* parent = engine::Node::create();
  auto* node = engine::Node::create();
  grandparent->addChild(parent);
  parent->addChild(node);
  EXPECT_TRUE(QMNodeUtils::hasVisibleParents(node));
  // Only the grandparent is hidden, so the check has to climb past the direct parent to notice it.
  grandparent->setVisible(false);
  EXPECT_FALSE(QMNodeUtils::hasVisibleParents(node));
  // A null node counts as not visible.
  EXPECT_FALSE(QMNodeUtils::hasVisibleParents(nullptr));

  // The call starts at the top, and the flag is read two levels down.
  QMNodeUtils::recursiveCascadeOpacityEnabled(grandparent, true);
  EXPECT_TRUE(node->isCascadeOpacityEnabled());
  QMNodeUtils::recursiveCascadeOpacityEnabled(grandparent, false);
  EXPECT_FALSE(parent->isCascadeOpacityEnabled());
}

TEST_F(NodeUtilsTest, RecursivePauseStopsDescendantsActionsAndSchedules) {
  auto* scene = engine::Scene::create();
  auto* parent = engine::Node::create();
  auto* child = engine::Node::create();
  scene->addChild(parent);
  parent->addChild(child);
  engine::Director::getInstance()->runWithScene(scene);
  // Enters the scene first, so the schedule and the action start on a running child.
  engine::Director::getInstance()->mainLoop(1.0f / 60);
  int ticks = 0;
  child->schedule([&](float) { ++ticks; }, "tick");
  // One second is far longer than the few frames stepped here, so the move is still under way
  // after the resume. A frame covers about 60 / 60 = 1 unit.
  auto* mover = engine::MoveBy::create(1.0f, engine::Vec2(60, 0));
  child->runAction(mover);
  engine::Director::getInstance()->mainLoop(1.0f / 60);
  const int before = ticks;
  EXPECT_GT(before, 0);
  // The pause is asked of the parent, while the schedule and the action both belong to the child.
  QMNodeUtils::recursivePause(parent);
  const float x = child->getPositionX();
  for (int i = 0; i < 5; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_EQ(ticks, before);
  EXPECT_EQ(child->getPositionX(), x);
  QMNodeUtils::recursiveResume(parent);
  engine::Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_GT(ticks, before);
  // The move goes on from where it was held, so pausing did not drop the action.
  EXPECT_GT(child->getPositionX(), x);
}

TEST_F(NodeUtilsTest, WinSizeNode) {
  // The window size follows from the design resolution, so this is set before the node is made.
  engine::Director::getInstance()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
  auto* node = QMNodeUtils::createWinSizeNode(engine::Node::create());
  EXPECT_EQ(node->getContentSize().width, engine::Director::getInstance()->getWinSize().width);
  EXPECT_EQ(node->getContentSize().height, engine::Director::getInstance()->getWinSize().height);
  EXPECT_EQ(node->getAnchorPoint().x, 0);
}

TEST_F(NodeUtilsTest, TouchNodeTakesEveryTouchOverTheWindow) {
  auto* director = engine::Director::getInstance();
  director->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
  auto* scene = engine::Scene::create();
  auto* below = engine::Node::create();
  below->setContentSize(engine::Size(720, 1280));
  // Lower z-order than the blocker added below, so in scene graph order this node is offered a
  // touch second.
  scene->addChild(below, 0);
  int reachedBelow = 0;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
    ++reachedBelow;
    return true;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
  engine::ui::Widget* blocker = QMNodeUtils::createTouchNode();
  ASSERT_NE(blocker, nullptr);
  scene->addChild(blocker, 1);
  director->runWithScene(scene);
  director->mainLoop(1.0f / 60);
  // Two opposite corners, one unit inside the edge, and the middle, to show that the blocker
  // covers the whole window.
  const engine::Vec2 points[] = {{1, 1}, {360, 640}, {719, 1279}};
  int id = 0;
  for (const auto& p : points) {
    director->getEventDispatcher()->dispatchTouchBegan(id, p);
    director->getEventDispatcher()->dispatchTouchEnded(id, p);
    ++id;
  }
  EXPECT_EQ(reachedBelow, 0);
  // With the blocker gone the same point gets through, which shows that the listener was working
  // and only the blocker held the touches back.
  blocker->removeFromParent();
  director->getEventDispatcher()->dispatchTouchBegan(9, engine::Vec2(360, 640));
  EXPECT_EQ(reachedBelow, 1);
}

}  // namespace

// Frame animations (loops, finish, stop, restart) and the skeletal animation's one-shot run and self-removal.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "library/QMAnimationSprite.h"
#include "library/QMSkeletonAnimation.h"

using game_test::GameTest;

namespace {

class AnimatedSpriteTest : public GameTest {
protected:
  // One frame is stepped before any sprite exists, so the times in the tests count from the
  // sprite's own start.
  void SetUp() override {
    GameTest::SetUp();
    scene = engine::Scene::create();
    director()->runWithScene(scene);
    frame();
  }
  // Two frames of 0.1 s each.
  QMAnimationSprite* make(int loops) {
    auto* sprite =
        QMAnimationSprite::create({"content/tress_game_bg_01.png", "content/tress_hair_01.png"}, 0.1f, loops);
    EXPECT_NE(sprite, nullptr);
    scene->addChild(sprite);
    return sprite;
  }
  // Tells the frames apart by size, as the sprite takes the size of the picture shown: width 4 is
  // the background, any other width is taken as the hair.
  std::string shownFile(QMAnimationSprite* sprite) { return sprite->getContentSize().width == 4 ? "bg" : "hair"; }
  engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(AnimatedSpriteTest, FiniteLoopsFinishOnceForeverNever) {
  struct Case {
    int loops;
    float runFor;
    int finishes;
  };
  // One loop lasts 0.2 s. Two loops end at 0.4 s, so 0.35 s is too early and 0.5 s is past it.
  // With -1, about 15 loops pass in 3 s without a finish.
  const Case cases[] = {{2, 0.35f, 0}, {2, 0.5f, 1}, {1, 0.25f, 1}, {-1, 3.0f, 0}};
  for (const auto& c : cases) {
    auto* sprite = make(c.loops);
    int finishes = 0;
    sprite->runAnimation([&](engine::Node*) { ++finishes; });
    EXPECT_TRUE(sprite->isRunningAnimation());
    advance(c.runFor);
    EXPECT_EQ(finishes, c.finishes) << "loops " << c.loops << " after " << c.runFor;
    EXPECT_EQ(sprite->isRunningAnimation(), c.finishes == 0) << "loops " << c.loops;
    // The callback holds a reference to this iteration's counter, so the animation is stopped
    // before the counter goes out of scope.
    sprite->stopAnimation();
    sprite->removeFromParent();
  }
}

TEST_F(AnimatedSpriteTest, StopShowsTheFirstFrameAndDropsTheFinish) {
  auto* sprite = make(3);
  int finishes = 0;
  sprite->runAnimation([&](engine::Node*) { ++finishes; });
  // 0.15 s falls in the second frame, which is shown from 0.1 to 0.2 s.
  advance(0.15f);
  EXPECT_EQ(shownFile(sprite), "hair");
  sprite->stopAnimation();
  EXPECT_EQ(shownFile(sprite), "bg");
  EXPECT_FALSE(sprite->isRunningAnimation());
  // Three loops would have ended after 0.6 s, so a finish that was still pending would show up
  // here.
  advance(1.0f);
  EXPECT_EQ(finishes, 0);
  // A second run starts from the first frame again.
  sprite->runAnimation(nullptr);
  advance(0.05f);
  EXPECT_EQ(shownFile(sprite), "bg");
}

TEST_F(AnimatedSpriteTest, SkeletonRunsOnceAndCanRemoveItself) {
  const std::string json = std::string(TRESSMOOR_TEST_FIXTURES) + "/skeleton/arm.json";
  auto* skeleton = QMSkeletonAnimation::create(json, 1.0f);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->getPosition(), engine::Vec2(360, 640));
  EXPECT_FLOAT_EQ(skeleton->getAnimationDuration("run"), 1.0f);
  EXPECT_EQ(skeleton->getAnimationDuration("nothing"), 0.0f);
  scene->addChild(skeleton);
  ASSERT_NE(skeleton->runAnimation("run", true, nullptr), nullptr);
  // The run lasts 1 s: at 0.9 s the node must still be there, at 1.1 s it must be gone.
  advance(0.9f);
  EXPECT_EQ(skeleton->getParent(), scene);
  advance(0.2f);
  EXPECT_EQ(scene->getChildrenCount(), 0u) << "removeOnFinished without a callback still removes the node";

  auto* second = QMSkeletonAnimation::create(json, 1.0f);
  scene->addChild(second);
  int completions = 0;
  // With removeOnFinished false the node stays in the scene after completing, so it can be asked
  // for another animation below.
  second->runAnimation("wave", false, [&](engine::skeleton::TrackEntry*) { ++completions; });
  advance(1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(second->getParent(), scene);
  // An unknown name gives null instead of a track entry.
  EXPECT_EQ(second->runAnimation("missing", true, nullptr), nullptr);
}

// A node keeps its node-to-parent transform (and the cosine and sine of its rotation) between frames. Every
// property that feeds the transform must throw the kept one away: a node changed after its transform was used
// converts points exactly like a node built with the final properties from the start.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/RefPtr.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

struct Props {
  Vec2 position{30, 40};
  Vec2 anchor{0.5f, 0.5f};
  Size size{20, 10};
  float scaleX = 1.5f;
  float scaleY = 0.5f;
  float rotation = 30;
  bool ignoreAnchor = false;
};

void apply(Node* node, const Props& p) {
  node->setPosition(p.position);
  node->setAnchorPoint(p.anchor);
  node->setContentSize(p.size);
  node->setScaleX(p.scaleX);
  node->setScaleY(p.scaleY);
  node->setRotation(p.rotation);
  node->setIgnoreAnchorPointForPosition(p.ignoreAnchor);
}

// A parent and a child, both from `props`, the child under the parent.
struct Pair {
  RefPtr<Node> parent{Node::create()};
  Node* child = Node::create();
  Pair(const Props& parentProps, const Props& childProps) {
    apply(parent.get(), parentProps);
    apply(child, childProps);
    parent->addChild(child);
  }
};

const std::vector<Vec2> kProbes = {{0, 0}, {7, 3}, {-5, 12}};

void expectSameConversions(const Node* changed, const Node* fresh, const char* name) {
  for (const Vec2& p : kProbes) {
    const Vec2 got = changed->convertToWorldSpace(p);
    const Vec2 want = fresh->convertToWorldSpace(p);
    EXPECT_NEAR(got.x, want.x, 1e-4f) << name << " at (" << p.x << ", " << p.y << ")";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << name << " at (" << p.x << ", " << p.y << ")";
    const Vec2 back = changed->convertToNodeSpace(want);
    EXPECT_NEAR(back.x, p.x, 1e-3f) << name;
    EXPECT_NEAR(back.y, p.y, 1e-3f) << name;
  }
  const Rect a = changed->getBoundingBox();
  const Rect b = fresh->getBoundingBox();
  EXPECT_TRUE(a.equals(b)) << name << ": bounding box (" << a.origin.x << ", " << a.origin.y << ", " << a.size.width
                           << ", " << a.size.height << ")";
}

class NodeTransformCache : public EngineFixture {};

TEST_F(NodeTransformCache, EveryTransformPropertyInvalidatesTheKeptTransform) {
  struct Case {
    const char* name;
    bool onParent;  // change the parent rather than the child
    std::function<void(Props&)> change;
  };
  const std::vector<Case> cases = {
      {"position", false, [](Props& p) { p.position = Vec2(-12, 90); }},
      {"position x only", false, [](Props& p) { p.position.x = 5; }},
      {"rotation", false, [](Props& p) { p.rotation = 135; }},
      {"rotation back to zero", false, [](Props& p) { p.rotation = 0; }},
      {"negative rotation", false, [](Props& p) { p.rotation = -90; }},
      {"scale x", false, [](Props& p) { p.scaleX = 3; }},
      {"scale y", false, [](Props& p) { p.scaleY = -2; }},
      {"anchor", false, [](Props& p) { p.anchor = Vec2(1, 0); }},
      {"content size", false, [](Props& p) { p.size = Size(64, 8); }},
      {"ignore anchor", false, [](Props& p) { p.ignoreAnchor = true; }},
      {"parent position", true, [](Props& p) { p.position = Vec2(200, -30); }},
      {"parent rotation", true, [](Props& p) { p.rotation = 270; }},
      {"parent scale", true, [](Props& p) { p.scaleX = p.scaleY = 4; }},
      {"parent content size", true, [](Props& p) { p.size = Size(100, 50); }},
  };
  for (const Case& c : cases) {
    const Props start;
    Props parentEnd = start, childEnd = start;
    c.change(c.onParent ? parentEnd : childEnd);

    Pair changed(start, start);
    // Use the transforms first, as a drawn frame or a touch test would, so they are kept.
    (void)changed.child->convertToWorldSpace(Vec2(1, 1));
    (void)changed.child->getBoundingBox();
    apply(c.onParent ? changed.parent.get() : changed.child, c.onParent ? parentEnd : childEnd);

    Pair fresh(parentEnd, childEnd);
    expectSameConversions(changed.child, fresh.child, c.name);
  }
}

TEST_F(NodeTransformCache, SetScaleAndRotationAfterUseShowInTheWorldTransform) {
  // Rotation repeatedly changed and read, then set back to an angle seen before: each reading matches a
  // freshly built node.
  RefPtr<Node> node(Node::create());
  node->setContentSize(Size(10, 10));
  node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  node->setPosition(50, 50);
  for (float angle : {0.0f, 90.0f, 45.0f, 90.0f, 0.0f, 360.0f, -45.0f}) {
    node->setRotation(angle);
    node->setScale(angle == 45.0f ? 2.0f : 1.0f);
    RefPtr<Node> fresh(Node::create());
    fresh->setContentSize(Size(10, 10));
    fresh->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    fresh->setPosition(50, 50);
    fresh->setRotation(angle);
    fresh->setScale(angle == 45.0f ? 2.0f : 1.0f);
    SCOPED_TRACE(angle);
    expectSameConversions(node.get(), fresh.get(), "rotation sequence");
  }
}

}  // namespace

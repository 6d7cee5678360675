// A sprite keeps its corner texture coordinates and its premultiplied vertex colour between draws. A change made
// after a draw must show in the next one: the changed sprite submits exactly the quad of a sprite that had the
// change before its first draw.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/VertexRecorder.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using RecordingRenderer = engine::testing::VertexRecorder;

// The pixel values do not matter to the recorder, so white serves for all. The size does matter,
// because texture coordinates are fractions of it.
Image solidImage(int w, int h) {
  Image image;
  EXPECT_TRUE(image.initWithColor(w, h, Color4B(255, 255, 255, 255)));
  return image;
}

// A parent that cascades opacity and colour, holding one rotated, tinted sprite with a texture of its own.
struct Scene {
  // The scene owns its tree through this reference alone. `sprite` is a plain pointer into that
  // tree, so use it only while the `Scene` lives.
  RefPtr<Node> parent{Node::create()};
  Sprite* sprite = nullptr;
  Scene() {
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setPosition(100, 200);
    sprite = Sprite::createWithTexture(Texture2D::createWithImage(solidImage(32, 16)));
    // The rectangle is smaller than the 32 × 16 texture and off its centre: it spans 4..24 across
    // and 2..12 down. A flip, a move or a new texture size therefore each give other coordinates.
    sprite->setTextureRect(Rect(4, 2, 20, 10));
    sprite->setRotation(20);
    sprite->setColor(Color3B(200, 100, 50));
    sprite->setOpacity(180);
    parent->addChild(sprite);
  }
  // Each call records into a new renderer, so quads of an earlier draw cannot mix with this one's.
  // The parent flags are 0: the caller reports no change, and the nodes must notice their own.
  std::vector<V2F_C4B_T2F> draw() {
    RecordingRenderer renderer;
    renderer.beginFrame(Size(720, 1280), Rect(0, 0, 720, 1280));
    parent->visit(&renderer, AffineTransform::identity(), 0);
    renderer.endFrame();
    return renderer.vertices;
  }
};

// Values are compared exactly, with no tolerance, as both quads should come from the same
// arithmetic on the same inputs. A size mismatch leaves only this helper, and the calling test
// goes on.
void expectSameQuad(const std::vector<V2F_C4B_T2F>& got, const std::vector<V2F_C4B_T2F>& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  const char* corner[] = {"bl", "br", "tl", "tr"};
  for (size_t i = 0; i < got.size(); ++i) {
    const char* which = corner[i % 4];
    EXPECT_EQ(got[i].vertices, want[i].vertices) << name << " " << which;
    EXPECT_EQ(got[i].colors, want[i].colors) << name << " " << which;
    EXPECT_EQ(got[i].texCoords.u, want[i].texCoords.u) << name << " " << which;
    EXPECT_EQ(got[i].texCoords.v, want[i].texCoords.v) << name << " " << which;
  }
}

class SpriteQuadCache : public enginetest::EngineFixture {};

TEST_F(SpriteQuadCache, ChangesAfterADrawShowInTheNextDraw) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
  };
  // Three changes never call a setter of the sprite: new texture pixels, parent opacity and parent
  // colour. The sprite has to find those out through its texture or its parent.
  const std::vector<Case> cases = {
      {"flipped x", [](Scene& s) { s.sprite->setFlippedX(true); }},
      {"flipped y", [](Scene& s) { s.sprite->setFlippedY(true); }},
      {"texture rectangle", [](Scene& s) { s.sprite->setTextureRect(Rect(0, 0, 8, 16)); }},
      {"rectangle moved, same size", [](Scene& s) { s.sprite->setTextureRect(Rect(10, 4, 20, 10)); }},
      {"texture pixels replaced at a new size",
       [](Scene& s) { EXPECT_TRUE(s.sprite->getTexture()->updateWithImage(solidImage(64, 64))); }},
      {"another texture", [](Scene& s) { s.sprite->setTexture(Texture2D::createWithImage(solidImage(8, 8))); }},
      {"content size", [](Scene& s) { s.sprite->setContentSize(Size(40, 40)); }},
      {"colour", [](Scene& s) { s.sprite->setColor(Color3B(10, 250, 30)); }},
      {"opacity", [](Scene& s) { s.sprite->setOpacity(40); }},
      {"parent opacity", [](Scene& s) { s.parent->setOpacity(128); }},
      {"parent colour", [](Scene& s) { s.parent->setColor(Color3B(128, 128, 255)); }},
      {"rotation", [](Scene& s) { s.sprite->setRotation(-75); }},
  };
  for (const Case& c : cases) {
    Scene changed;
    const std::vector<V2F_C4B_T2F> before = changed.draw();
    ASSERT_EQ(before.size(), 4u) << c.name;
    c.change(changed);
    const std::vector<V2F_C4B_T2F> after = changed.draw();

    // Nothing has been drawn from this scene when the change is made, so no values kept from an
    // earlier draw can influence its quad.
    Scene fresh;
    c.change(fresh);
    expectSameQuad(after, fresh.draw(), c.name);
    // The change is visible at all: the second draw differs from the first.
    bool differs = false;
    // Both sizes bound the loop because a failed size check in `expectSameQuad` does not stop this
    // test.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
      differs = differs || before[i].vertices != after[i].vertices || before[i].colors != after[i].colors ||
                before[i].texCoords.u != after[i].texCoords.u || before[i].texCoords.v != after[i].texCoords.v;
    }
    EXPECT_TRUE(differs) << c.name;
  }
}

}  // namespace

// Parsing of skeleton and atlas files: what a good file yields, and every broken file refused with its reason.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFixture.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// A file that cannot be opened gives an empty string, so the parser then refuses it as empty and
// the test shows that reason.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::unique_ptr<Atlas> fixtureAtlas() {
  std::string error;
  // The atlas comes from a text constant and an empty folder, so the skeleton tests do not depend
  // on reading an atlas file.
  auto atlas = Atlas::parse(kFixtureAtlasText, "", false, &error);
  EXPECT_TRUE(atlas) << error;
  return atlas;
}

// Each call parses a new atlas because the skeleton data takes ownership of the one it is given
// and later hands it out through getAtlas.
std::unique_ptr<SkeletonData> parseSkeleton(const std::string& text, std::string* error, float scale = 1) {
  return SkeletonData::parse(text, fixtureAtlas(), scale, error);
}

}  // namespace

TEST(SkeletonData, ReadsTheFixture) {
  std::string error;
  auto data = parseSkeleton(readText(skeletonFixture("arm.json")), &error);
  ASSERT_TRUE(data) << error;

  ASSERT_EQ(data->getBones().size(), 3u);
  // Parents are stored as indices into the bone list, not as names: bone 2 hangs on bone 1.
  EXPECT_EQ(data->getBones()[2].parent, 1);
  EXPECT_FLOAT_EQ(data->getBones()[1].rotation, 90);
  EXPECT_FLOAT_EQ(data->getBones()[2].scaleX, 2);

  ASSERT_EQ(data->getSlots().size(), 2u);
  const SlotData& hand = data->getSlots()[1];
  EXPECT_EQ(hand.bone, 2);
  // Colour bytes become fractions of 1, so 128 is stored as about 0.502, hence the small
  // tolerance.
  EXPECT_NEAR(hand.color.g, 128 / 255.0f, 1e-6);
  ASSERT_EQ(hand.attachments.size(), 2u);
  // The setup attachment is also an index, into the slot's own list. It is signed, so it needs the
  // cast before it can be used as a subscript.
  EXPECT_EQ(hand.attachments[size_t(hand.attachment)].name, "dot");
  // An attachment without "region" uses the region of its own name.
  EXPECT_EQ(hand.attachments[0].region, data->getAtlas().findRegion("dot"));

  const Animation* run = data->findAnimation("run");
  ASSERT_TRUE(run);
  EXPECT_FLOAT_EQ(run->duration, 1.0f);
  EXPECT_FLOAT_EQ(data->findAnimation("wave")->duration, 0.5f);
  // An unknown name gives null and not an error, so callers have to check the result before using
  // it.
  EXPECT_EQ(data->findAnimation("walk"), nullptr);
  // A draw-order key lists the slots it names first, then the rest in setup order.
  ASSERT_EQ(run->drawOrder.size(), 1u);
  // The values are slot indices in drawing order: slot 1 was named by the key, and slot 0 follows
  // as the rest.
  EXPECT_EQ(run->drawOrder[0].value, (std::vector<int>{1, 0}));
}

TEST(SkeletonData, ScaleMultipliesLengthsButNotAnglesOrFactors) {
  std::string error;
  auto data = parseSkeleton(readText(skeletonFixture("arm.json")), &error, 2.0f);
  ASSERT_TRUE(data) << error;
  // The fixture's 100 becomes 200 at scale 2. Positions, attachment sizes and the skeleton's width
  // are all lengths and double in the same way.
  EXPECT_FLOAT_EQ(data->getBones()[1].x, 200);
  EXPECT_FLOAT_EQ(data->getBones()[1].rotation, 90);
  EXPECT_FLOAT_EQ(data->getBones()[2].scaleX, 2);
  EXPECT_FLOAT_EQ(data->getSlots()[0].attachments[0].width, 80);
  EXPECT_FLOAT_EQ(data->getSlots()[0].attachments[0].y, 20);
  // Translation keys are lengths too. If they stayed unscaled, an animated bone would move half as
  // far as the enlarged skeleton needs.
  EXPECT_FLOAT_EQ(data->findAnimation("run")->bones[0].translate[1].value.x, 400);
  EXPECT_FLOAT_EQ(data->getWidth(), 400);
}

TEST(SkeletonData, KeysOutOfOrderAreSortedAndTheLastKeySetsTheDuration) {
  std::string error;
  auto data = parseSkeleton(R"({ "bones": [ { "name": "root" } ], "animations": { "a": { "bones": { "root": {
      "rotate": [ { "time": 2, "angle": 20 }, { "time": 0.5, "angle": 5 } ] } } } } })",
                            &error);
  ASSERT_TRUE(data) << error;
  // The file lists the key at 2 s first. After sorting, the key at 0.5 s has index 0 and angle 20
  // moves to index 1, while the duration is the largest time, whatever the order in the file.
  const auto& keys = data->findAnimation("a")->bones[0].rotate;
  EXPECT_FLOAT_EQ(keys[0].time, 0.5f);
  EXPECT_FLOAT_EQ(keys[1].value, 20);
  EXPECT_FLOAT_EQ(data->findAnimation("a")->duration, 2);
}

TEST(SkeletonData, NumbersBeyondTheFloatRangeTakeTheirDefault) {
  std::string error;
  auto data = parseSkeleton(R"({ "skeleton": { "width": 1e300 }, "bones": [ { "name": "root", "x": 1e300, "y": -1e39,
      "rotation": 1e300, "scaleX": 1e300, "scaleY": 2 } ], "animations": { "a": { "bones": { "root": {
      "translate": [ { "time": 0, "x": 1e300, "y": 3 } ] } } } } })",
                            &error);
  ASSERT_TRUE(data) << error;
  const BoneData& root = data->getBones()[0];
  // 1e300 and -1e39 are valid JSON numbers but exceed the float limit of about 3.4e38. Positions
  // and angles fall back to 0 and scale factors to 1, so no infinity gets into the bones.
  EXPECT_EQ(root.x, 0);
  EXPECT_EQ(root.y, 0);
  EXPECT_EQ(root.rotation, 0);
  EXPECT_EQ(root.scaleX, 1);
  EXPECT_EQ(root.scaleY, 2);
  EXPECT_EQ(data->getWidth(), 0);
  // Only the component that does not fit is replaced; the y of the same key keeps its 3.
  EXPECT_EQ(data->findAnimation("a")->bones[0].translate[0].value, Vec2(0, 3));

  // A value that fits alone but not once scaled falls back too.
  data = parseSkeleton(R"({ "bones": [ { "name": "root", "x": 3e38, "y": 5 } ] })", &error, 4.0f);
  ASSERT_TRUE(data) << error;
  // 3e38 fits in a float, but four times that is 1.2e39 and does not, so x becomes 0. The y of 5
  // is scaled to 20 as usual.
  EXPECT_EQ(data->getBones()[0].x, 0);
  EXPECT_EQ(data->getBones()[0].y, 20);
}

TEST(SkeletonData, BrokenFilesAreRefusedWithAReason) {
  // The text to look for is only a part of the message, so wording around it may change, but each
  // refusal must still name its own cause.
  struct Case {
    const char* name;
    std::string text;
    const char* reasonContains;
  };
  // A fragment without the outer braces. The cases put "{" before it and add their one broken part
  // behind it, so the rest of the file is valid and cannot be the cause of the refusal.
  const std::string bones = R"("bones": [ { "name": "root" } ])";
  // Gives slot "s" a single attachment "a", so a key that names "b" can only fail on the name.
  const std::string slot = R"("slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
                              "attachments": { "s": { "a": { "region": "dot" } } })";
  // The brackets are balanced, so this is well-formed JSON and its depth is the only reason to
  // refuse it before the root is looked at.
  std::string deep(40, '[');
  deep += std::string(40, ']');
  // 1024 slots and 1025 draw-order keys: a file of some 60 kB whose orders would hold over a million entries.
  std::string manyDrawOrderKeys = "{" + bones + R"(, "slots": [ )";
  for (size_t i = 0; i < SkeletonData::MAX_SLOTS; ++i) {
    manyDrawOrderKeys += (i ? ", " : "") + std::string(R"({ "name": "s)") + std::to_string(i) +
                         R"(", "bone": "root" })";
  }
  manyDrawOrderKeys += R"( ], "animations": { "a": { "drawOrder": [ )";
  // The "less or equal" adds the one key that crosses the bound. An empty order still expands to
  // all slots, so 1025 keys of 1024 slots hold 1,049,600 entries.
  for (size_t i = 0; i <= SkeletonData::MAX_DRAW_ORDER_ENTRIES / SkeletonData::MAX_SLOTS; ++i) {
    manyDrawOrderKeys += (i ? ", " : "") + std::string(R"({ "time": 0, "order": [] })");
  }
  manyDrawOrderKeys += " ] } } }";
  // Every text breaks one rule. The case with the parent after its child shows that a parent must
  // be listed first, so a parent's index is lower than its child's. The oversized text is just one
  // byte over the limit.
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not json", "{ bones: ", "JSON"},
      {"array root", "[]", "object"},
      {"no bones", "{}", "bones"},
      {"bone without name", R"({ "bones": [ { "x": 1 } ] })", "name"},
      {"parent after child", R"({ "bones": [ { "name": "a", "parent": "b" }, { "name": "b" } ] })", "parent"},
      {"duplicate bone", R"({ "bones": [ { "name": "a" }, { "name": "a" } ] })", "twice"},
      {"slot on unknown bone", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "x" } ] })", "unknown bone"},
      {"bad colour", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "fff" } ] })", "colour"},
      {"region missing from atlas",
       "{" + bones +
           R"(, "slots": [ { "name": "s", "bone": "root" } ], "attachments": { "s": { "a": { "region": "nope" } } } })",
       "region"},
      {"setup attachment unknown",
       "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "attachment": "zz" } ] })", "unknown attachment"},
      {"timeline on unknown bone", "{" + bones + R"(, "animations": { "a": { "bones": { "x": { "rotate": [] } } } } })",
       "unknown bone"},
      {"unknown timeline type", "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "shear": [] } } } } })",
       "unknown bone timeline"},
      {"key without time",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [ { "angle": 1 } ] } } } } })", "time"},
      {"negative time",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [ { "time": -1 } ] } } } } })", "time"},
      {"unknown curve",
       "{" + bones +
           R"(, "animations": { "a": { "bones": { "root": { "rotate": [ { "time": 0, "curve": "bezier" } ] } } } } })",
       "curve"},
      {"attachment key names unknown attachment",
       "{" + bones + "," + slot +
           R"(, "animations": { "a": { "slots": { "s": { "attachment": [ { "time": 0, "name": "b" } ] } } } } })",
       "bad value"},
      {"colour key not hex",
       "{" + bones + "," + slot +
           R"(, "animations": { "a": { "slots": { "s": { "color": [ { "time": 0, "color": "red" } ] } } } } })",
       "bad value"},
      {"draw order names a slot twice",
       "{" + bones + "," + slot +
           R"(, "animations": { "a": { "drawOrder": [ { "time": 0, "order": [ "s", "s" ] } ] } } })",
       "bad value"},
      {"time beyond the float range",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [ { "time": 1e300 } ] } } } } })",
       "time"},
      {"draw orders larger than the bound", manyDrawOrderKeys, "draw orders"},
      {"deep nesting", deep, "nesting"},
      {"oversized", std::string(SkeletonData::MAX_FILE_SIZE + 1, ' '), "too large"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto data = parseSkeleton(c.text, &error);
    EXPECT_FALSE(data) << c.name;
    // The reason is checked as well as the refusal, since a file refused for another cause would
    // otherwise pass for the wrong reason.
    EXPECT_NE(error.find(c.reasonContains), std::string::npos) << c.name << ": reason was '" << error << "'";
  }
}

TEST(Atlas, ComputesTextureCoordinatesFromThePageSize) {
  std::string error;
  auto atlas = fixtureAtlas();
  ASSERT_TRUE(atlas);
  // findRegion returns an index, or -1 for an unknown name, which would turn into a huge subscript
  // here. The fixture must therefore contain "dot".
  const AtlasRegion& dot = atlas->getRegions()[size_t(atlas->findRegion("dot"))];
  // The region fills the right half of the page at full height, so u runs from 0.5 to 1 and v from
  // 0 to 1.
  EXPECT_FLOAT_EQ(dot.u0, 0.5f);
  EXPECT_FLOAT_EQ(dot.u1, 1.0f);
  EXPECT_FLOAT_EQ(dot.v0, 0.0f);
  EXPECT_FLOAT_EQ(dot.v1, 1.0f);
  EXPECT_EQ(atlas->findRegion("none"), -1);
}

TEST(Atlas, BrokenAtlasTextIsRefused) {
  struct Case {
    const char* name;
    const char* text;
    const char* reasonContains;
  };
  // A missing size, a negative position and a zero width share one message that names the fields,
  // so these three cases look for the same text.
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not json", "pages", "JSON"},
      {"no pages", "{}", "pages"},
      {"zero pages", R"({ "pages": [] })", "no pages"},
      {"page without image", R"({ "pages": [ { "regions": {} } ] })", "image"},
      {"page without regions", R"({ "pages": [ { "image": "a.png" } ] })", "regions"},
      {"region without size", R"({ "pages": [ { "image": "a.png", "regions": { "r": { "x": 0, "y": 0 } } } ] })",
       "w, h"},
      {"negative position",
       R"({ "pages": [ { "image": "a.png", "regions": { "r": { "x": -4, "y": 0, "w": 1, "h": 1 } } } ] })", "w, h"},
      {"zero width", R"({ "pages": [ { "image": "a.png", "regions": { "r": { "x": 0, "y": 0, "w": 0, "h": 1 } } } ] })",
       "w, h"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Atlas::parse(c.text, "", false, &error)) << c.name;
    EXPECT_NE(error.find(c.reasonContains), std::string::npos) << c.name << ": reason was '" << error << "'";
  }
}

TEST(Atlas, LoadsItsPageAndRefusesARegionOutsideIt) {
  auto atlas = Atlas::loadFromFile(skeletonFixture("arm.atlas"));
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->getPages().size(), 1u);
  // The page is 64 by 32 pixels, which the region below is chosen to exceed.
  EXPECT_EQ(atlas->getPages()[0].width, 64);
  EXPECT_EQ(atlas->getPages()[0].height, 32);
  ASSERT_TRUE(atlas->getPages()[0].texture);

  std::string error;
  // The region starts at x 40 and is 32 wide, so it ends at 72, beyond the page's 64. Its height
  // of 32 just fits, so the width alone is the fault.
  const char* outside =
      R"({ "pages": [ { "image": "arm.png", "regions": { "r": { "x": 40, "y": 0, "w": 32, "h": 32 } } } ] })";
  EXPECT_FALSE(Atlas::parse(outside, skeletonFixture(""), true, &error));
  EXPECT_NE(error.find("outside"), std::string::npos) << error;
}

TEST(Atlas, PageImagesAreNamedRelativeToTheAtlas) {
  // The page image is looked up next to the atlas file; a name that is absolute or climbs with ".." is refused,
  // whether the atlas itself was named relative to the assets or by an absolute path.
  const std::string folder = skeletonFixture("");
  const std::string absolutePng = skeletonFixture("arm.png");
  struct Case {
    const char* name;
    std::string folder;
    std::string image;
  };
  const Case cases[] = {
      {"a system file, atlas named without a folder", "", "/etc/passwd"},
      {"an absolute image path", folder, absolutePng},
      {"climbing out of the atlas folder", folder, "../skeleton/arm.png"},
      {"climbing out of the assets", "images/", "../../x.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image name is pasted in without escaping, so names in the cases must not contain quotes
    // or backslashes. The regions are empty, which leaves the name as the only thing to refuse.
    const std::string text = R"({"pages": [{"image": ")" + c.image + R"(", "regions": {}}]})";
    std::string error;
    EXPECT_FALSE(Atlas::parse(text, c.folder, false, &error));
    EXPECT_NE(error.find("not a relative name"), std::string::npos) << error;
  }
  std::string error;
  // The same kind of text with a plain file name is accepted, which shows that the refusals above
  // come from the names and not from the empty regions.
  auto atlas = Atlas::parse(R"({"pages": [{"image": "arm.png", "regions": {}}]})", folder, false, &error);
  ASSERT_TRUE(atlas) << error;
  // The stored path is the atlas folder joined with the image name.
  EXPECT_EQ(atlas->getPages()[0].imagePath, absolutePng);
}

TEST(SkeletonData, TheLargestNumberOfAnimationsAFileHoldsIsRead) {
  // Some 250,000 empty animations fit in the file bound (skeleton_bench measures how long reading them takes).
  const int count = 250000;
  const std::string text = skeletonWithManyAnimations(count);
  // Checked first, so that a refusal below cannot simply mean that the generated text is larger
  // than a file may be.
  ASSERT_LE(text.size(), SkeletonData::MAX_FILE_SIZE);
  std::string error;
  auto data = parseSkeleton(text, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->getAnimations().size(), size_t(count));
  // A name given twice is still refused.
  EXPECT_FALSE(
      parseSkeleton(R"({ "bones": [ { "name": "root" } ], "animations": { "a": {}, "b": {}, "a": {} } })", &error));
  // The two equal names have another one between them, so comparing each name only with the one
  // before it would not be enough.
  EXPECT_NE(error.find("twice"), std::string::npos) << error;
}

TEST(SkeletonData, KeysNamingOneOfManyAttachmentsFindIt) {
  // 80,000 attachments and the most keys a timeline may hold (skeleton_bench measures how long reading takes).
  const int attachments = 80000;
  const std::string text = skeletonWithManyAttachmentKeys(attachments, SkeletonData::MAX_KEYS_PER_TIMELINE);
  ASSERT_LE(text.size(), SkeletonData::MAX_FILE_SIZE);
  std::string error;
  auto data = parseSkeleton(text, &error);
  ASSERT_TRUE(data) << error;
  const auto& keys = data->findAnimation("a")->slots[0].attachment;
  // A timeline with exactly the maximum number of keys must be accepted whole, with none dropped.
  ASSERT_EQ(keys.size(), SkeletonData::MAX_KEYS_PER_TIMELINE);
  // A key stores the attachment's index, here 79,999 for the last of the 80,000, so the lookup by
  // name has to reach the end of the list.
  EXPECT_EQ(keys.back().value, attachments - 1);
}

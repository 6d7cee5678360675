// Loads the shipped content through the engine's own readers, so that a file the validator accepts but the
// runtime would refuse (or read differently) is caught here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/Image.h"
#include "engine/scene/PropertyList.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/HaircutPoints.h"
#include "game/LineTracer.h"

namespace {

// Runs the skeletons, the hair particle description and the images of the source tree's asset
// folder through the engine's loaders and compares the results with limits written here. The tests
// share nothing but this root path, which ends in a slash so that relative names can be appended
// to it directly. The skeletons come from a table, while the image tests find their files on disk.
const std::string kAssets = std::string(TRESSMOOR_SOURCE_DIR) + "/assets/";

// The path is relative to kAssets. Both bounds are inclusive and apply to each animation listed
// for the file.
struct SkeletonCase {
  const char* file;
  std::vector<const char*> animations;
  float minSeconds;
  float maxSeconds;
};

TEST(ShippedAssets, SkeletonsLoadWithTheirAnimations) {
  const std::vector<SkeletonCase> cases = {
      {"images/game/tress_speech_balloon.json", {"ouch", "thank_you"}, 0.5f, 2.0f},
      {"images/game/tutorial.json", {"run"}, 1.5f, 4.0f},
      // the splash declares the logo finished after 3.5 s, so the animation must be over by then
      {"images/splash/ornvale_logo.json", {"run"}, 2.5f, 3.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string json = kAssets + c.file;
    // Cuts the five characters of ".json", so "tutorial.json" leads to "tutorial.atlas": each
    // skeleton needs its atlas beside it under the same stem.
    std::string atlas = json.substr(0, json.size() - 5) + ".atlas";
    auto data = engine::skeleton::SkeletonData::loadFromFiles(json, atlas, 1.0f);
    ASSERT_NE(data, nullptr);
    for (const char* name : c.animations) {
      const auto* anim = data->findAnimation(name);
      ASSERT_NE(anim, nullptr) << name;
      EXPECT_GE(anim->duration, c.minSeconds) << name;
      EXPECT_LE(anim->duration, c.maxSeconds) << name;
    }
  }
}

TEST(ShippedAssets, HairParticleDescriptionIsAShortFallingBurst) {
  engine::ValueMap map;
  std::string error;
  ASSERT_TRUE(engine::PropertyList::parseFile(kAssets + "images/game/hair_particle.plist", map, error)) << error;
  ASSERT_TRUE(map.count("duration") && map.count("gravityy") && map.count("textureFileName"));
  EXPECT_GT(map["duration"].asFloat(), 0.0f);
  EXPECT_LE(map["duration"].asFloat(), 0.2f);
  EXPECT_LT(map["gravityy"].asFloat(), 0.0f);
  engine::Image texture;
  // The texture name is resolved against the folder that holds the plist.
  EXPECT_TRUE(texture.initWithFile(kAssets + "images/game/" + map["textureFileName"].asString()));
}

TEST(ShippedAssets, EveryImageDecodes) {
  int images = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().string());
    engine::Image image;
    EXPECT_TRUE(image.initWithFile(entry.path().string()));
    EXPECT_GT(image.getWidth(), 0);
    ++images;
  }
  // Without this count a folder holding no PNG would pass, since the loop body would never run.
  EXPECT_GT(images, 0);
}

TEST(ShippedAssets, LineImagesMatchTheHair) {
  engine::Image hair;
  ASSERT_TRUE(hair.initWithFile(kAssets + "content/tress_hair_01.png"));
  // Numbering starts at 001 and the first missing number ends the loop, so at least 001 to 060
  // must exist: stopping at 61 passes, stopping at 60 fails.
  for (int n = 1;; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "content/tress_stage_%03d_line_front.png", n);
    if (!std::filesystem::exists(kAssets + name)) {
      EXPECT_GT(n, 60);
      break;
    }
    SCOPED_TRACE(name);
    engine::Image line;
    ASSERT_TRUE(line.initWithFile(kAssets + name));
    EXPECT_EQ(line.getWidth(), hair.getWidth());
    EXPECT_EQ(line.getHeight(), hair.getHeight());
  }
}

// The tracer (trace and autoplay) on every shipped line, as the game cuts: one move a frame at 450 points a second,
// each stamping back towards the previous position every 4 points. It must never leave the line (the finger limit
// of stage 11 on) and must cut every point by the end of its path.
TEST(ShippedAssets, TheTracerCutsEveryLineWithoutLeavingIt) {
  const float step = 450.0f / 60.0f;
  for (int n = 1;; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "content/tress_stage_%03d_line_front.png", n);
    if (!std::filesystem::exists(kAssets + name)) break;
    SCOPED_TRACE(name);
    engine::Image image;
    ASSERT_TRUE(image.initWithFile(kAssets + name));
    HaircutPoints points;
    points.sample(image, [](const engine::Vec2& p) { return p; });
    LineTracer tracer;
    tracer.build(points.getLinePoints());
    ASSERT_FALSE(tracer.isEmpty());
    engine::Vec2 previous = tracer.getStart(), at;
    bool onLine = true;
    while (onLine && tracer.advance(step, at)) {
      onLine = points.isContainsMissionPoints(at, 45.0f);
      const float d = at.distance(previous);
      for (float t = 0; t < d; t += 4.0f) points.checkMissionPoint(at + (previous - at) * (t / d));
      previous = at;
    }
    EXPECT_TRUE(onLine) << "left the line at " << at.x << ", " << at.y;
    EXPECT_EQ(points.getMissionPointCount(), 0u);
  }
}

}  // namespace

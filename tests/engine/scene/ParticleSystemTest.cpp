// Particle descriptions (property lists) and the gravity simulation: keys and defaults, broken files, bursts that
// end and remove themselves, and particles drawn on the offscreen surface.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "LogCapture.h"
#include "TempFolder.h"
#include "TestBase.h"
#include "engine/NodeTestSupport.h"
#include "engine/VertexRecorder.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/PropertyList.h"

namespace engine {
namespace {

// Released after each test: the objects they create and every singleton they touch.
class ParticleSystemFile : public testing_support::TestBase {};
class ParticleSystemSimulation : public testing_support::TestBase {};

const std::string BURST = std::string(TRESSMOOR_TEST_FIXTURES) + "/particles/burst.plist";

// Wraps bare keys and values in the property list envelope. The body goes in unescaped, which lets
// the tests pass malformed content too.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// A parse error is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; the description is then built from whatever the map holds. The second argument is the
// folder put before the texture name.
ParticleDescription describe(const std::string& body) {
  ValueMap map;
  std::string error;
  EXPECT_TRUE(PropertyList::parse(plist(body), map, error)) << error;
  return ParticleDescription::fromValueMap(map, "images/game/");
}

TEST(PropertyListParse, ReadsEveryValueKind) {
  ValueMap map;
  std::string error;
  // Stops the test on failure, since the lookups below need the parsed entries.
  ASSERT_TRUE(PropertyList::parse(plist("<key>r</key><real>0.25</real><key>i</key><integer>-7</integer>"
                                        "<key>t</key><true/><key>f</key><false/><key>s</key><string>a b</string>"
                                        "<key>a</key><array><integer>1</integer><string>x</string></array>"
                                        "<key>d</key><dict><key>k</key><real>2</real></dict>"),
                                  map, error))
      << error;
  EXPECT_DOUBLE_EQ(map["r"].asDouble(), 0.25);
  EXPECT_EQ(map["i"].asInt(), -7);
  EXPECT_TRUE(map["t"].asBool());
  EXPECT_FALSE(map["f"].asBool());
  EXPECT_EQ(map["s"].asString(), "a b");
  ASSERT_EQ(map["a"].asValueVector().size(), 2u);
  EXPECT_EQ(map["a"].asValueVector()[1].asString(), "x");
  EXPECT_DOUBLE_EQ(map["d"].asValueMap().at("k").asDouble(), 2);
}

TEST(PropertyListParse, RefusesBrokenAndHostileInput) {
  // Opening and closing tags are balanced, so the nesting depth is the one thing wrong with this
  // input.
  std::string deep;
  for (int i = 0; i < PropertyList::MAX_DEPTH + 5; ++i) deep += "<array>";
  for (int i = 0; i < PropertyList::MAX_DEPTH + 5; ++i) deep += "</array>";
  // The first three inputs are written out whole because their fault lies in the envelope itself,
  // which `plist` would supply correctly.
  const std::pair<const char*, std::string> cases[] = {
      {"not XML", "this is not a property list"},
      {"unclosed", "<plist><dict><key>a</key><real>1</real>"},
      {"no dict", "<plist><array/></plist>"},
      {"key without value", plist("<key>a</key>")},
      {"value without key", plist("<real>1</real>")},
      {"bad number", plist("<key>a</key><real>abc</real>")},
      {"unknown element", plist("<key>a</key><blob/>")},
      {"too deep", plist("<key>a</key>" + deep)},
  };
  for (const auto& [name, xml] : cases) {
    ValueMap map;
    std::string error;
    // A refusal has three parts: a false result, a message, and a map left empty, so that a caller
    // never sees half of a description.
    EXPECT_FALSE(PropertyList::parse(xml, map, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(map.empty()) << name;
  }
}

TEST(ParticleDescriptionKeys, ReadsKeysAndAppliesDefaults) {
  ParticleDescription d = describe(
      "<key>maxParticles</key><integer>50</integer><key>particleLifespan</key><real>0.5</real>"
      "<key>gravityx</key><real>3</real><key>gravityy</key><real>-9</real>"
      "<key>startColorRed</key><real>0.5</real><key>finishColorAlpha</key><real>0.25</real>"
      "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
      "<key>textureFileName</key><string>hair.png</string>");
  EXPECT_EQ(d.maxParticles, 50);
  // 50 particles / 0.5 s gives 100 per second.
  EXPECT_FLOAT_EQ(d.emissionRate, 100);  // maxParticles / particleLifespan without an emissionRate
  EXPECT_FLOAT_EQ(d.duration, -1);
  EXPECT_EQ(d.gravity, Vec2(3, -9));
  EXPECT_FLOAT_EQ(d.startColor.r, 0.5f);
  EXPECT_FLOAT_EQ(d.endColor.a, 0.25f);
  EXPECT_FLOAT_EQ(d.endSize, -1);
  // Colours are premultiplied: SRC_ALPHA becomes ONE, the destination stays.
  EXPECT_EQ(d.blend, (BlendFunc{BlendFunc::ONE, BlendFunc::ONE}));
  EXPECT_EQ(d.textureFile, "images/game/hair.png");

  // A rate given in the file wins over the derived one, which would be 10 / 1 = 10 here.
  EXPECT_FLOAT_EQ(describe("<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>"
                           "<key>emissionRate</key><real>4</real>")
                      .emissionRate,
                  4);
  // A count that is merely too large is clamped to the maximum, while an unknown blend factor
  // replaces the whole blend function with the default.
  EXPECT_EQ(describe("<key>maxParticles</key><integer>99999999</integer>").maxParticles,
            ParticleDescription::MAX_PARTICLES);
  EXPECT_EQ(describe("<key>blendFuncSource</key><integer>12345</integer>").blend, BlendFunc::ALPHA_PREMULTIPLIED);
}

// Each row expects the default for fields its keys do not set, so a bad number that spills into
// another field is caught as well.
TEST(ParticleDescriptionKeys, NumbersOutsideTheirRangeFallBackOrClamp) {
  struct Case {
    const char* name;
    const char* body;
    int maxParticles;
    BlendFunc blend;
    Vec2 gravity;
  };
  const BlendFunc normal = BlendFunc::ALPHA_PREMULTIPLIED;
  // Values beyond float range are dropped, not clamped: a count of 1e300 gives 0, although
  // 99999999 gives the maximum. Each gravity component is judged by itself, so x falls back to 0
  // while y keeps its -4. An absurd emitter type leaves the count of 3 beside it untouched.
  const Case cases[] = {
      // A negative factor is no blend enum: it must not wrap round or turn into ZERO.
      {"negative source factor", "<key>blendFuncSource</key><integer>-1</integer>", 0, normal, Vec2()},
      {"negative destination factor", "<key>blendFuncDestination</key><real>-0.5e10</real>", 0, normal, Vec2()},
      {"huge factor", "<key>blendFuncSource</key><real>1e30</real>", 0, normal, Vec2()},
      {"huge negative maxParticles", "<key>maxParticles</key><real>-1e30</real>", 0, normal, Vec2()},
      {"maxParticles beyond float", "<key>maxParticles</key><real>1e300</real>", 0, normal, Vec2()},
      {"gravity beyond float", "<key>gravityx</key><real>1e300</real><key>gravityy</key><real>-4</real>", 0, normal,
       Vec2(0, -4)},
      {"huge emitter type", "<key>emitterType</key><real>1e30</real><key>maxParticles</key><integer>3</integer>", 3,
       normal, Vec2()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParticleDescription d = describe(c.body);
    EXPECT_EQ(d.maxParticles, c.maxParticles);
    EXPECT_EQ(d.blend, c.blend);
    EXPECT_EQ(d.gravity, c.gravity);
  }
}

TEST_F(ParticleSystemFile, BrokenOrMissingFileGivesAnEmptyFinishedSystem) {
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::string folder = "/tmp/tressmoor-nodes-" + std::to_string(getpid());
  FileUtils::createDirectories(folder);
  const std::string broken = folder + "/broken.plist";
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict><key>maxParticles", broken));
  for (const std::string& file : {broken, folder + "/absent.plist"}) {
    SCOPED_TRACE(file);
    int warnings = 0;
    log::setSink([&](log::Level level, const std::string&) { warnings += level == log::Level::Warning; });
    RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::create(file));
    // The sink refers to the local `warnings`, so it has to be removed before that goes out of
    // scope. Doing it ahead of the assertion covers the early return too.
    log::setSink(nullptr);
    ASSERT_NE(system.get(), nullptr);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(system->isFinished());
    // Stepping an empty system must be harmless and must not start any emission.
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
  }
}

TEST_F(ParticleSystemFile, TheTextureIsNamedRelativeToTheDescription) {
  // A description in a folder of its own, naming its texture in several ways; only the plain relative name is
  // read, and no name reaches a file outside that folder (the fixture's dot.png lies outside it).
  testing_support::TempFolder folder;
  const std::string outsidePng = std::string(TRESSMOOR_TEST_FIXTURES) + "/particles/dot.png";
  std::filesystem::copy_file(outsidePng, folder.file("dot.png"));
  std::ifstream in(BURST);
  const std::string burst((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string named = "<string>dot.png</string>";
  // The replacement below relies on finding this tag; with `npos` as the position, `replace` would
  // throw.
  ASSERT_NE(burst.find(named), std::string::npos);
  struct Case {
    const char* name;
    std::string texture;
    bool read;
  };
  // The last case would resolve to the copy beside the description, yet it is refused as well: a
  // name that climbs is not accepted even when it comes back.
  const Case cases[] = {
      {"next to the description", "dot.png", true},
      {"a system file", "/etc/passwd", false},
      {"an absolute path to an image", outsidePng, false},
      {"climbing out of the folder", std::filesystem::relative(outsidePng, folder.path()).string(), false},
      {"climbing out and back", "x/../dot.png", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = burst;
    text.replace(text.find(named), named.size(), "<string>" + c.texture + "</string>");
    // Each case needs a path of its own, because a description is remembered by path and a reused
    // name would bring back the texture of the case before.
    const std::string file = folder.file("system" + std::to_string(n++) + ".plist");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // system reads it.
    std::ofstream(file) << text;
    testing_support::LogCapture log;
    // The second pass checks that a refused texture is still left out but not reported again: two
    // systems, one "refused" line. The particle count of 100 shows that the rest of the
    // description is used either way.
    for (int twice = 0; twice < 2; ++twice) {
      RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::create(file));
      ASSERT_NE(system.get(), nullptr);
      EXPECT_EQ(system->getTotalParticles(), 100);
      if (c.read) {
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_FALSE(TextureCache::getInstance()->isPlaceholder(system->getTexture()));
      } else {
        EXPECT_EQ(system->getTexture(), nullptr) << "drawn untextured";
      }
      // Releases what the pool still holds, so that the first system does not live on into the
      // second pass. Until the end of this pass `system` keeps its own reference.
      AutoreleasePool::getInstance()->clear();
    }
    EXPECT_EQ(log.count("refused"), c.read ? 0 : 1);
  }
}

TEST_F(ParticleSystemSimulation, BurstEmitsThenDies) {
  RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::create(BURST));
  ASSERT_NE(system.get(), nullptr);
  EXPECT_EQ(system->getTotalParticles(), 100);
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 200);  // 100 / 0.5 s
  ASSERT_NE(system->getTexture(), nullptr);
  EXPECT_FALSE(TextureCache::getInstance()->isPlaceholder(system->getTexture()));
  system->setPosition(100, 100);
  int most = 0;
  // Six steps of 1/60 s add up to 0.1 s, the length of the burst.
  for (int frame = 0; frame < 6; ++frame) {
    system->update(1.0f / 60);
    most = std::max(most, system->getParticleCount());
  }
  // 0.1 s at 200 per second: about 20 particles, never more than the maximum.
  EXPECT_GE(most, 18);
  EXPECT_LE(most, 21);
  // Inactive means that emission has ended; particles may still be alive, and the system counts as
  // finished once those are gone too. The loop allows them up to one more second and stops early
  // when it can.
  EXPECT_FALSE(system->isActive());
  for (int frame = 0; frame < 60 && !system->isFinished(); ++frame) system->update(1.0f / 60);
  EXPECT_TRUE(system->isFinished());
}

TEST_F(ParticleSystemSimulation, EmissionIsCappedAtMaxParticles) {
  ParticleDescription d = describe(
      "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>5</real>"
      "<key>emissionRate</key><real>1000</real>");
  RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::createWithDescription(d));
  // Half a second at 1000 per second asks for 500 particles, but there are 10 slots, and with
  // lives of 5 s none of them frees up in that time.
  for (int frame = 0; frame < 30; ++frame) system->update(1.0f / 60);
  EXPECT_EQ(system->getParticleCount(), 10);
  EXPECT_TRUE(system->isActive());  // endless
}

TEST_F(ParticleSystemSimulation, AHugeRateOfLifelessParticlesEmitsNothingAndReturns) {
  // Every attempt gets no life, so no slot ever fills; the step must still end (a step that never ends hangs the
  // test until ctest's timeout fails it).
  for (const char* rate : {"1e9", "1e12", "3e38"}) {
    SCOPED_TRACE(rate);
    ParticleDescription d = describe(
        "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key>"
        "<real>0</real><key>emissionRate</key><real>" +
        std::string(rate) + "</real>");
    RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::createWithDescription(d));
    // Returning from these calls is the main check; the counts below then confirm that nothing was
    // emitted and that the endless emitter has not given up.
    for (int frame = 0; frame < 3; ++frame) system->update(1.0f / 60);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->isActive());
  }
}

TEST_F(ParticleSystemSimulation, ParticlesStayInWorldSpaceWhenTheEmitterMoves) {
  // At 60 per second the first step of 1/60 s emits exactly one particle, and it still falls
  // within the duration of 0.02 s.
  ParticleDescription d = describe(
      "<key>maxParticles</key><integer>1</integer><key>particleLifespan</key><real>5</real>"
      "<key>emissionRate</key><real>60</real><key>duration</key><real>0.02</real>"
      "<key>startParticleSize</key><real>10</real>");
  RefPtr<Node> root(Node::create());
  ParticleSystemQuad* system = ParticleSystemQuad::createWithDescription(d);
  root->addChild(system);
  system->setPosition(50, 60);
  system->update(1.0f / 60);
  ASSERT_EQ(system->getParticleCount(), 1);
  // The emitter moves after the emission, without another update, so the particle has to carry its
  // own world position. A particle drawn relative to the emitter would show up at (200, 200).
  system->setPosition(200, 200);

  auto* gl = testing::offscreenGL();
  ASSERT_NE(gl, nullptr);
  // Drawn where it was emitted (speed 0, no gravity), white by default.
  Image frame = testing::drawOffscreen(root.get());
  EXPECT_GT(testing::pixelAt(frame, 50, 60).a, 0);
  EXPECT_EQ(testing::pixelAt(frame, 200, 200).a, 0);
}

// A particle's values take the system's draws in one written order (life, the emission point's x then y, the start
// colour's red, green, blue, alpha, ...), so a seed gives the same particles from every compiler: gcc and clang
// evaluate a call's arguments in opposite orders, and draws made inside one call's arguments came out swapped.
TEST_F(ParticleSystemSimulation, EveryCompilerGivesASeedTheSameParticles) {
  ParticleDescription d = describe(
      "<key>maxParticles</key><integer>1</integer><key>particleLifespan</key><real>5</real>"
      "<key>emissionRate</key><real>60</real><key>duration</key><real>0.02</real>"
      "<key>startParticleSize</key><real>10</real>"
      "<key>sourcePositionVariancex</key><real>100</real><key>sourcePositionVariancey</key><real>50</real>"
      "<key>startColorRed</key><real>0.5</real><key>startColorGreen</key><real>0.5</real>"
      "<key>startColorBlue</key><real>0.5</real><key>startColorAlpha</key><real>1</real>"
      "<key>startColorVarianceRed</key><real>0.5</real><key>startColorVarianceGreen</key><real>0.25</real>"
      "<key>startColorVarianceBlue</key><real>0.125</real>");
  engine::seedRandom(20240607);
  RefPtr<Node> root(Node::create());
  ParticleSystemQuad* system = ParticleSystemQuad::createWithDescription(d);
  root->addChild(system);
  system->setPosition(300, 400);
  system->update(1.0f / 60);
  ASSERT_EQ(system->getParticleCount(), 1);

  // The same draws made here one by one: the system's own generator is seeded with the shared one's next word.
  engine::seedRandom(20240607);
  std::mt19937 own(static_cast<uint32_t>(engine::rng()()));
  auto draw = [&own] { return engine::uniformReal(own, -1.0f, 1.0f); };
  draw();  // life
  const float x = 300 + 100 * draw();
  const float y = 400 + 50 * draw();
  const float red = 0.5f + 0.5f * draw();
  const float green = 0.5f + 0.25f * draw();
  const float blue = 0.5f + 0.125f * draw();

  testing::VertexRecorder renderer;
  renderer.beginFrame(Size(720, 1280), Rect(0, 0, 720, 1280));
  root->visit(&renderer, AffineTransform::identity(), Node::FLAGS_TRANSFORM_DIRTY);
  renderer.endFrame();
  ASSERT_EQ(renderer.vertices.size(), 4u);
  // The quad's bottom-left and top-right corners are 5 points either side of the particle (no spin).
  const V2F_C4B_T2F& bottomLeft = renderer.vertices[0];
  const V2F_C4B_T2F& topRight = renderer.vertices[3];
  EXPECT_NEAR((bottomLeft.vertices.x + topRight.vertices.x) / 2, x, 1e-3);
  EXPECT_NEAR((bottomLeft.vertices.y + topRight.vertices.y) / 2, y, 1e-3);
  // The colour has moved a little towards the end colour over the first step; a swapped draw moves it far more.
  const Color4B colour = bottomLeft.colors;
  EXPECT_NEAR(colour.r, red * 255, 2);
  EXPECT_NEAR(colour.g, green * 255, 2);
  EXPECT_NEAR(colour.b, blue * 255, 2);
}

class ParticleSystemInScene : public testing::SceneFixture {};

TEST_F(ParticleSystemInScene, AutoRemoveTakesTheFinishedSystemOutOfItsParent) {
  ParticleSystemQuad* system = ParticleSystemQuad::create(BURST);
  system->setAutoRemoveOnFinish(true);
  system->setPosition(128, 128);
  scene->addChild(system);
  frames(3);
  EXPECT_GT(system->getParticleCount(), 0);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  // After this the system may have been destroyed along with its last reference, so the raw
  // pointer is not used again and the scene is asked instead.
  frames(60);  // duration 0.1 s, lives of at most 0.6 s
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemInScene, WithoutAutoRemoveTheFinishedSystemStays) {
  ParticleSystemQuad* system = ParticleSystemQuad::create(BURST);
  scene->addChild(system);
  frames(60);
  // The scene still owns the system here, which is why the pointer can be used after it has
  // finished.
  EXPECT_TRUE(system->isFinished());
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace engine

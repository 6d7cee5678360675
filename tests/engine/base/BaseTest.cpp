/*
 * Checks the engine's base value types, reference counting and log output through their public
 * calls. The Value, Rect, transform and colour cases work on local objects and can run in any
 * order. The reference counting and log cases touch process-wide state: the autorelease pool, the
 * live object count, and the log's sink and level. They therefore drain the pool and measure from
 * a baseline, or put the sink and level back before they check their results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

using namespace engine;

namespace {

TEST(Value, CrossTypeConversions) {
  struct Case {
    const char* name;
    Value value;
    int asInt;
    float asFloat;
    bool asBool;
    std::string asString;
  };
  // Each row reads one value in all four ways. A string counts as true here when it holds a
  // nonzero number, so "42" and "2.5" are true while "0" and "abc" are false.
  const std::vector<Case> cases = {
      {"none", Value(), 0, 0, false, ""},
      {"int", Value(-12), -12, -12, true, "-12"},
      {"unsigned", Value(7u), 7, 7, true, "7"},
      {"float truncates toward zero", Value(-2.75f), -2, -2.75f, true, "-2.75"},
      {"double", Value(1.5), 1, 1.5f, true, "1.5"},
      {"whole double prints bare", Value(3.0), 3, 3, true, "3"},
      {"bool", Value(true), 1, 1, true, "true"},
      {"numeric string", Value("42"), 42, 42, true, "42"},
      {"decimal string", Value("2.5"), 2, 2.5f, true, "2.5"},
      {"false string", Value("false"), 0, 0, false, "false"},
      {"junk string", Value("abc"), 0, 0, false, "abc"},
      {"zero string", Value("0"), 0, 0, false, "0"},
      {"vector", Value(ValueVector{Value(1)}), 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asInt(), c.asInt) << c.name;
    EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat) << c.name;
    EXPECT_EQ(c.value.asBool(), c.asBool) << c.name;
    EXPECT_EQ(c.value.asString(), c.asString) << c.name;
  }
  // A negative number holds at 0 instead of wrapping round to 4294967293.
  EXPECT_EQ(Value(-3).asUnsignedInt(), 0u);
  EXPECT_EQ(Value("12345678901").asInt(), 2147483647);
  // Beyond float's range a number holds at the limit, as asInt holds at INT_MAX.
  EXPECT_EQ(Value(1e300).asFloat(), FLT_MAX);
  // The lower limit is -FLT_MAX; FLT_MIN is the smallest positive normal float, not the most
  // negative one.
  EXPECT_EQ(Value(-1e300).asFloat(), -FLT_MAX);
  EXPECT_EQ(Value("1e300").asFloat(), FLT_MAX);
}

TEST(Value, ContainersCopyDeeplyAndMapsIterateInKeyOrder) {
  // Keys go in as zeta, alpha, mid, so the sorted order checked below cannot come from insertion
  // order.
  ValueMap map;
  map["zeta"] = Value(1);
  map["alpha"] = Value(ValueVector{Value("x"), Value(2.5)});
  map["mid"] = Value(ValueMapIntKey{{3, Value(true)}});
  Value original(map);
  Value copy = original;
  // The change is made two levels down: a copy that shared its nested vector would make the
  // original's size 3 as well.
  copy.asValueMap()["alpha"].asValueVector().push_back(Value(9));
  EXPECT_EQ(original.asValueMap().at("alpha").asValueVector().size(), 2u);
  EXPECT_EQ(copy.asValueMap().at("alpha").asValueVector().size(), 3u);
  EXPECT_NE(original, copy);
  std::vector<std::string> keys;
  for (const auto& [key, value] : original.asValueMap()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "mid", "zeta"}));
  EXPECT_TRUE(original.asValueMap().at("mid").asIntKeyMap().at(3).asBool());
  // Wrong-type access gives an empty container, never a crash.
  EXPECT_TRUE(Value(5).asValueMap().empty());
  EXPECT_TRUE(Value("s").asValueVector().empty());
}

TEST(Value, AssigningFromOwnChild) {
  Value v(ValueVector{Value(ValueVector{Value(1), Value(2)})});
  // The source lives inside the vector being replaced, so an assignment that freed the old
  // contents before taking the new ones would read destroyed memory.
  v = v.asValueVector()[0];
  ASSERT_EQ(v.getType(), Value::Type::VECTOR);
  EXPECT_EQ(v.asValueVector().size(), 2u);
  Value moved = std::move(v);
  // A moved-from Value must be null, which is more than the language itself promises for
  // moved-from objects.
  EXPECT_TRUE(v.isNull());
  EXPECT_EQ(moved.asValueVector()[1].asInt(), 2);
}

TEST(Rect, EdgesAndTouchingCount) {
  Rect r(0, 0, 10, 10);
  struct PointCase {
    Vec2 p;
    bool inside;
  };
  for (auto [p, inside] : {PointCase{{0, 0}, true}, PointCase{{10, 10}, true}, PointCase{{5, 10}, true},
                           PointCase{{10.01f, 5}, false}, PointCase{{-0.01f, 5}, false}}) {
    EXPECT_EQ(r.containsPoint(p), inside) << p.x << "," << p.y;
  }
  struct RectCase {
    Rect other;
    bool hits;
  };
  // Sharing the edge x = 10 or only the corner (10, 10) is a hit. The last rectangle spans y from
  // -5 to -0.1 and so just misses.
  for (auto [other, hits] :
       {RectCase{{10, 0, 5, 5}, true}, RectCase{{10, 10, 1, 1}, true}, RectCase{{10.5f, 0, 5, 5}, false},
        RectCase{{2, 2, 1, 1}, true}, RectCase{{0, -5, 10, 4.9f}, false}}) {
    EXPECT_EQ(r.intersectsRect(other), hits) << other.origin.x << "," << other.origin.y;
    // The answer must not depend on which rectangle is asked.
    EXPECT_EQ(other.intersectsRect(r), hits);
  }
}

TEST(AffineTransform, ConcatAppliesChildThenParentAndInvertUndoes) {
  AffineTransform child = AffineTransform::rotation(90).concat(AffineTransform::translation(5, 0));
  AffineTransform parent = AffineTransform::scaling(2, 2);
  AffineTransform both = child.concat(parent);
  Vec2 p(1, 0);
  Vec2 expected = parent.apply(child.apply(p));
  EXPECT_TRUE(both.apply(p).fuzzyEquals(expected, 1e-5f));
  // Fixed numbers pin the order and the turning direction: (1, 0) rotates to (0, -1), moves to (5,
  // -1) and scales to (10, -2). Scaling first would end at (5, -2).
  EXPECT_TRUE(both.apply(p).fuzzyEquals(Vec2(10, -2), 1e-5f));
  EXPECT_TRUE(both.invert().apply(both.apply(Vec2(3, 7))).fuzzyEquals(Vec2(3, 7), 1e-4f));
  // A scale of 0 on one axis cannot be undone, and the result is then the identity.
  EXPECT_TRUE(AffineTransform::scaling(0, 1).invert().equals(AffineTransform::identity()));
}

TEST(Color, UnitToByteRoundsHalvesUpAsTheLibraryDoes) {
  // The library's rounding of the clamped, scaled value is the reference; NaN and the infinities are defined here.
  auto reference = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Around every halfway point between two bytes, a few steps of the float either side: where a rounding done in
  // float (v * 255 + 0.5f) goes up one step too early.
  for (int k = 0; k < 255; ++k) {
    float v = (float(k) + 0.5f) / 255.0f;
    // Starts eight floats below the midpoint; the 17 checks that follow cover those eight, the
    // midpoint itself and eight above.
    for (int i = 0; i < 8; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 17; ++i, v = std::nextafter(v, 1.0f)) ASSERT_EQ(unitToByte(v), reference(v)) << v;
  }
  for (float v : {-1.0f, -0.0f, 0.0f, FLT_MIN, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f})
    EXPECT_EQ(unitToByte(v), reference(v)) << v;
  struct Case {
    float v;
    uint8_t byte;
  };
  // NaN passes through std::clamp, and std::lround gives no specified result for it, so these
  // bytes are written out instead of taken from the reference.
  for (auto [v, byte] :
       {Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{-std::numeric_limits<float>::infinity(), 0},
        Case{std::numeric_limits<float>::infinity(), 255}}) {
    EXPECT_EQ(unitToByte(v), byte) << v;
  }
  // The conversion of a colour rounds each channel so.
  EXPECT_EQ(Color4B(Color4F(0.5f, 1.0f, 2.0f / 255.0f, -0.25f)), Color4B(128, 255, 2, 0));
}

// Counts destructions in an int the test owns, which must outlive every Probe pointing at it.
class Probe : public Ref {
public:
  explicit Probe(int* deaths) : _deaths(deaths) {}
  ~Probe() override { ++*_deaths; }

private:
  int* _deaths;
};

TEST(Ref, AutoreleaseKeepsUntilThePoolDrains) {
  // Releases whatever is already pooled, so that the later clear changes the counts by this test's
  // objects alone.
  AutoreleasePool::getInstance()->clear();
  long baseline = Ref::liveCount();
  int deaths = 0;
  auto* kept = new Probe(&deaths);
  kept->autorelease();
  RefPtr<Probe> holder(kept);
  auto* dropped = new Probe(&deaths);
  dropped->autorelease();
  EXPECT_EQ(Ref::liveCount(), baseline + 2);
  // Draining gives up one reference each: `kept` falls from 2 to 1 because `holder` retains it,
  // while `dropped` falls from 1 to 0 and dies.
  AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(holder->getReferenceCount(), 1u);
  RefPtr<Probe> second = holder;
  EXPECT_EQ(kept->getReferenceCount(), 2u);
  second.reset();
  // The count is 1 here, so releasing the old pointer before retaining the new one would destroy
  // the object.
  holder = holder;  // self-assignment keeps the object
  EXPECT_EQ(deaths, 1);
  holder.reset();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(Ref::liveCount(), baseline);
}

TEST(Log, OneLinePerMessageAndWarnOnce) {
  std::vector<std::string> lines;
  // The sink refers to the local `lines`, so it must be removed before that vector goes out of
  // scope.
  log::setSink([&](log::Level, const std::string& line) { lines.push_back(line); });
  log::warn("missing %s", "a.png");
  log::warnOnce("images/b.png", "missing %s", "b.png");
  // The first argument is the key; the same key a second time adds no line.
  log::warnOnce("images/b.png", "missing %s", "b.png");
  log::error("two\nlines");
  log::setLevel(log::Level::Error);
  log::info("dropped");
  // The level is shared by the whole process and would otherwise keep silencing later tests.
  log::setLevel(log::Level::Info);
  log::setSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"[tressmoor] W missing a.png", "[tressmoor] W missing b.png",
                                             "[tressmoor] E two lines"}));
}

}  // namespace

// A line naming a long path (the system allows 4,096 bytes) keeps what it says after the path.
TEST(Log, LongMessagesAreKeptWhole) {
  std::vector<std::string> lines;
  log::setSink([&](log::Level, const std::string& line) { lines.push_back(line); });
  // The path is 4,091 bytes, and the 13 characters before it already bring the message past 4,096,
  // so a buffer of that size would lose the reason at the end.
  const std::string path = "/" + std::string(4090, 'd');
  log::error("cannot write %s (%s); progress cannot be saved", path.c_str(), "disk full");
  log::setSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[tressmoor] E cannot write " + path + " (disk full); progress cannot be saved");
}

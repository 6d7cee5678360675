// The shared generator and the mappings of its words: the same seed gives the same values with every standard
// library (this test runs in the native suite and, built with Emscripten's libc++, under node), the integers are
// unbiased, the shuffle uniform.

#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

TEST(Random, TheSameSeedReplaysTheSameSequence) {
  engine::seedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(engine::randomInt(1, 6));
  float f = engine::random01();
  engine::seedRandom(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(engine::randomInt(1, 6), first[static_cast<size_t>(i)]);
  EXPECT_EQ(engine::random01(), f);
  for (int i = 0; i < 1000; ++i) {
    int n = engine::randomInt(-2, 2);
    EXPECT_TRUE(n >= -2 && n <= 2);
    float u = engine::random01();
    EXPECT_TRUE(u >= 0 && u < 1);
  }
  EXPECT_EQ(engine::randomInt(5, 5), 5);
  EXPECT_EQ(engine::randomInt(5, 1), 5);
}

// The generator is the standard's mt19937: its 10000th word from the default seed is the standard's own check
// value, and its first word (3499211612) is the top 24 bits 13668795 for the real.
TEST(Random, TheGeneratorIsTheStandardMersenneTwister) {
  engine::seedRandom(std::mt19937::default_seed);
  engine::rng().discard(9999);
  EXPECT_EQ(engine::rng()(), 4123659995u);
  std::mt19937 fresh;
  EXPECT_EQ(engine::uniform01(fresh), 13668795.0f / 16777216.0f);
}

// What seed 1 gives, pinned (worked out apart from the engine, from the generator's definition and the mappings
// above): a standard library's distribution or shuffle in their place (they differ between libraries and
// versions) changes these, and with them the customers, backgrounds and balloons of a seeded run.
TEST(Random, SeedOneGivesThesePinnedValues) {
  engine::seedRandom(1);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(engine::randomInt(0, 9));
  EXPECT_EQ(ints, (std::vector<int>{4, 9, 7, 9, 0, 1, 3, 9}));
  EXPECT_EQ(engine::randomInt(-1000000, 1000000), -706489);
  EXPECT_EQ(engine::random01(), 3960915.0f / 16777216.0f);
  std::array<int, 10> order{};
  std::iota(order.begin(), order.end(), 0);
  engine::shuffle(order.begin(), order.end());
  EXPECT_EQ(order, (std::array<int, 10>{9, 4, 5, 7, 8, 6, 2, 1, 3, 0}));
  std::mt19937 own(1);
  EXPECT_EQ(engine::uniformReal(own, -1.0f, 1.0f), -1.0f + 2.0f * (6996468.0f / 16777216.0f));
}

struct RangeCase {
  const char* name;
  int lo;
  int hi;
};

// Every value of a small range comes up and none outside it; an empty or reversed range gives lo; the extreme
// ranges stay inside int.
TEST(Random, IntegersStayInTheirRangeAndReachBothEnds) {
  const RangeCase cases[] = {
      {"a coin", 0, 1},
      {"a die", 1, 6},
      {"around zero", -2, 2},
      {"one value", 5, 5},
      {"reversed", 5, 1},
      {"every int", INT_MIN, INT_MAX},
      {"top of int", INT_MAX - 2, INT_MAX},
      {"bottom of int", INT_MIN, INT_MIN + 2},
  };
  std::mt19937 generator(3);
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int n = engine::uniformInt(generator, c.lo, c.hi);
      ASSERT_GE(n, c.lo);
      ASSERT_LE(n, std::max(c.lo, c.hi));
      ++seen[n];
    }
    if (c.hi <= c.lo) {
      EXPECT_EQ(seen.size(), 1u);
    } else if (int64_t(c.hi) - c.lo < 10) {
      EXPECT_EQ(seen.size(), size_t(int64_t(c.hi) - c.lo + 1));
    }
  }
  EXPECT_EQ(engine::uniformBelow(generator, 0), 0u);
}

// A bound of 3·10^9 is where a biased mapping shows most: a word modulo the bound lands below 2^32 − 3·10^9 twice
// as often as above it, and the word times the bound without the redraw lands on the values two words map to
// (most of them) more often than on those only one does. Each share is checked against its unbiased value.
TEST(Random, ALargeBoundIsDrawnWithoutBias) {
  constexpr uint32_t bound = 3000000000u;
  constexpr uint64_t words = uint64_t(1) << 32;
  constexpr uint32_t wrapped = uint32_t(words - bound);  // the values modulo would reach twice
  // Values v that floor(w × bound / 2^32) reaches from two words w.
  auto wordsFor = [](uint64_t v) {
    auto firstWord = [](uint64_t value) { return (value * words + bound - 1) / bound; };
    return firstWord(v + 1) - firstWord(v);
  };
  std::mt19937 generator(11);
  constexpr int draws = 200000;
  int belowWrapped = 0;
  int onDoubled = 0;
  uint64_t doubledValues = 0;
  for (uint64_t v = 0; v < bound; v += 997) doubledValues += wordsFor(v) == 2 ? 1 : 0;
  const double doubledShare = double(doubledValues) / double((bound + 996) / 997);
  for (int i = 0; i < draws; ++i) {
    const uint32_t v = engine::uniformBelow(generator, bound);
    ASSERT_LT(v, bound);
    belowWrapped += v < wrapped ? 1 : 0;
    onDoubled += wordsFor(v) == 2 ? 1 : 0;
  }
  // Unbiased: 0.432 and about 0.43 (biased: 0.603, and 0.60); the draws' spread is about 0.0011.
  EXPECT_NEAR(double(belowWrapped) / draws, double(wrapped) / bound, 0.01);
  EXPECT_NEAR(double(onDoubled) / draws, doubledShare, 0.01);
}

// All six orders of three elements come up equally often (the common slip of swapping with any element, not one at
// or before, gives some orders 5/27 of the time and others 4/27), and a shuffle keeps every element.
TEST(Random, TheShuffleGivesEveryOrderEquallyOften) {
  std::mt19937 generator(5);
  std::map<std::array<int, 3>, int> orders;
  constexpr int shuffles = 60000;
  for (int i = 0; i < shuffles; ++i) {
    std::array<int, 3> items{0, 1, 2};
    engine::shuffle(items.begin(), items.end(), generator);
    ++orders[items];
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    EXPECT_NEAR(count, shuffles / 6, 400) << order[0] << order[1] << order[2];
  }
  std::vector<int> many(100);
  std::iota(many.begin(), many.end(), 0);
  engine::shuffle(many.begin(), many.end(), generator);
  EXPECT_FALSE(std::is_sorted(many.begin(), many.end()));
  std::sort(many.begin(), many.end());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(many[size_t(i)], i);
  std::vector<int> none;
  engine::shuffle(none.begin(), none.end(), generator);
  EXPECT_TRUE(none.empty());
}

}  // namespace

// Numbers at the edges of what the store's typed reads return: one rule for every type. A stored number beyond the
// range of the type asked for is held to the nearest end of that range, whatever form it is stored in (integer,
// real or text); what is not a number (NaN, text that does not read whole) gives the caller's default. The
// answer is the same while the value is still unflushed and once it is read back from the file.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "TempFolder.h"
#include "TestBase.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;

namespace {

constexpr int kIntDefault = 7;
constexpr int64_t kInt64Default = -7;
constexpr double kDoubleDefault = 0.5;
constexpr float kFloatDefault = 0.25f;

struct Expected {
  int asInt;
  int64_t asInt64;
  double asDouble;
  float asFloat;
  // The default passed is true, so false can only come from the value.
  bool asBool;
};

// Every typed read of one value, with defaults none of the cases can give by themselves.
Expected readAll(KeyValueStore* store) {
  return {store->getInt("k", kIntDefault), store->getInt64("k", kInt64Default), store->getDouble("k", kDoubleDefault),
          store->getFloat("k", kFloatDefault), store->getBool("k", true)};
}

void expectReads(const Expected& got, const Expected& want) {
  EXPECT_EQ(got.asInt, want.asInt);
  EXPECT_EQ(got.asInt64, want.asInt64);
  EXPECT_EQ(got.asDouble, want.asDouble);
  EXPECT_EQ(got.asFloat, want.asFloat);
  EXPECT_EQ(got.asBool, want.asBool);
}

class StoredNumbersTest : public testing_support::TestBase {
protected:
  void SetUp() override { KeyValueStore::setPath(folder.file("settings.sqlite")); }
  static KeyValueStore* store() { return KeyValueStore::getInstance(); }
  testing_support::TempFolder folder;
};

TEST_F(StoredNumbersTest, EveryTypedReadHoldsNumbersToItsRangeAndGivesTheDefaultForTheRest) {
  const double inf = std::numeric_limits<double>::infinity();
  const Expected huge{INT_MAX, INT64_MAX, 1e19, 1e19f, true};
  const Expected infinite{INT_MAX, INT64_MAX, DBL_MAX, FLT_MAX, true};
  const Expected negativeInfinite{INT_MIN, INT64_MIN, -DBL_MAX, -FLT_MAX, true};
  const Expected notANumber{kIntDefault, kInt64Default, kDoubleDefault, kFloatDefault, true};
  struct Case {
    const char* name;
    std::function<void(KeyValueStore*)> store;
    Expected expected;
  };
  const Case cases[] = {
      {"an integer", [](auto* s) { s->setInt("k", 42); }, {42, 42, 42.0, 42.0f, true}},
      {"zero", [](auto* s) { s->setInt("k", 0); }, {0, 0, 0.0, 0.0f, false}},
      {"a negative integer", [](auto* s) { s->setInt("k", -5); }, {-5, -5, -5.0, -5.0f, true}},
      {"the largest int64",
       [](auto* s) { s->setInt64("k", INT64_MAX); },
       {INT_MAX, INT64_MAX, 9223372036854775807.0, 9223372036854775807.0f, true}},
      {"the smallest int64",
       [](auto* s) { s->setInt64("k", INT64_MIN); },
       {INT_MIN, INT64_MIN, -9223372036854775808.0, -9223372036854775808.0f, true}},
      {"a real with a fraction", [](auto* s) { s->setDouble("k", 2.75); }, {2, 2, 2.75, 2.75f, true}},
      {"a real of 1e18", [](auto* s) { s->setDouble("k", 1e18); }, {INT_MAX, 1000000000000000000, 1e18, 1e18f, true}},
      {"a real of 1e19", [](auto* s) { s->setDouble("k", 1e19); }, huge},
      {"a real of -1e19", [](auto* s) { s->setDouble("k", -1e19); }, {INT_MIN, INT64_MIN, -1e19, -1e19f, true}},
      {"a real beyond float", [](auto* s) { s->setDouble("k", 1e300); }, {INT_MAX, INT64_MAX, 1e300, FLT_MAX, true}},
      {"a real of infinity", [inf](auto* s) { s->setDouble("k", inf); }, infinite},
      {"a real of minus infinity", [inf](auto* s) { s->setDouble("k", -inf); }, negativeInfinite},
      {"a real NaN", [](auto* s) { s->setDouble("k", std::nan("")); }, notANumber},
      {"decimal text", [](auto* s) { s->setString("k", "17"); }, {17, 17, 17.0, 17.0f, true}},
      {"text of zero", [](auto* s) { s->setString("k", "0"); }, {0, 0, 0.0, 0.0f, false}},
      {"text of 1e19", [](auto* s) { s->setString("k", "1e19"); }, huge},
      {"text of 9e999", [](auto* s) { s->setString("k", "9e999"); }, infinite},
      {"text of -9e999", [](auto* s) { s->setString("k", "-9e999"); }, negativeInfinite},
      {"text of twenty nines",
       [](auto* s) { s->setString("k", "99999999999999999999"); },
       {INT_MAX, INT64_MAX, 1e20, 1e20f, true}},
      {"text of minus twenty nines",
       [](auto* s) { s->setString("k", "-99999999999999999999"); },
       {INT_MIN, INT64_MIN, -1e20, -1e20f, true}},
      {"text of a fraction", [](auto* s) { s->setString("k", "2.5"); }, {2, 2, 2.5, 2.5f, true}},
      {"text of nan", [](auto* s) { s->setString("k", "nan"); }, notANumber},
      {"text that is not all a number", [](auto* s) { s->setString("k", "12abc"); }, notANumber},
      {"empty text", [](auto* s) { s->setString("k", ""); }, notANumber},
      {"text of false",
       [](auto* s) { s->setString("k", "false"); },
       {kIntDefault, kInt64Default, kDoubleDefault, kFloatDefault, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store()->remove("k");
    c.store(store());
    {
      SCOPED_TRACE("unflushed");
      expectReads(readAll(store()), c.expected);
    }
    store()->flush();
    KeyValueStore::destroyInstance();
    KeyValueStore::setPath(folder.file("settings.sqlite"));
    {
      SCOPED_TRACE("read back from the file");
      expectReads(readAll(store()), c.expected);
    }
  }
}

}  // namespace

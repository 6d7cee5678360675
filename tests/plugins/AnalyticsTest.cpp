// Analytics: stage-range labels and the parameter text sent to the Java part.

#include <gtest/gtest.h>

#include "plugins/FirebaseAnalytics.h"
#include "plugins/QMAnalytics.h"

namespace {

// The first range runs from firstMin to firstMax, and every later one holds interval numbers. For
// 7 with (1, 3, 5) the second range starts at 4, giving "4 ~ 8". For 100 with (1, 5, 10) the
// starts are 6, 16 and so on up to 96, giving "96 ~ 105".
TEST(AnalyticsTest, NumberRange) {
  struct Case {
    int number, firstMin, firstMax, interval;
    const char* label;
  };
  const Case cases[] = {
      {1, 1, 5, 5, "1 ~ 5"},    {5, 1, 5, 5, "1 ~ 5"},    {6, 1, 5, 5, "6 ~ 10"},      {10, 1, 5, 5, "6 ~ 10"},
      {11, 1, 5, 5, "11 ~ 15"}, {12, 1, 5, 5, "11 ~ 15"}, {7, 1, 3, 5, "4 ~ 8"},       {3, 1, 3, 5, "1 ~ 3"},
      {4, 1, 3, 5, "4 ~ 8"},    {9, 1, 3, 5, "9 ~ 13"},   {100, 1, 5, 10, "96 ~ 105"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quelmar::QMAnalytics::getNumberRange(c.number, c.firstMin, c.firstMax, c.interval), c.label)
        << c.number << " in (" << c.firstMin << ", " << c.firstMax << ", " << c.interval << ")";
  }
}

TEST(AnalyticsTest, ParameterText) {
  // No parameters give an empty string, not "{}".
  EXPECT_EQ(quelmar::FirebaseAnalytics::paramsToJSON({}), "");
  EXPECT_EQ(quelmar::FirebaseAnalytics::paramsToJSON({{quelmar::QMAnalytics::EVENT_PARAM_MESSAGE, engine::Value("x")}}),
            R"({"message":"x"})");
  const quelmar::AnalyticsParams stage = {{"stage", engine::Value(3)}, {"stage_range", engine::Value("1 ~ 5")}};
  // Integers stay unquoted and strings are quoted.
  EXPECT_EQ(quelmar::FirebaseAnalytics::paramsToJSON(stage), R"({"stage":3,"stage_range":"1 ~ 5"})");
}

}  // namespace

// The shortest round-trip text against the C++ library's own std::to_chars, where the library has it (native
// builds): the same characters for doubles of every magnitude.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/base/NumberText.h"
#include "engine/base/RandomDoubles.h"

namespace engine {
namespace {

std::string toChars(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TEST(NumberTextNative, MatchesToCharsOverEveryMagnitude) {
  unsigned seed = 11;
  for (int i = 0; i < 50000; ++i) {
    const double value = testing::randomDouble(&seed);
    // Short decimals too, as game values are: the random double rounded to a few digits.
    const double rounded = std::round(std::fmod(value, 1e6) * 1000.0) / 1000.0;
    for (double v : {value, rounded}) {
      if (!std::isfinite(v)) continue;
      ASSERT_EQ(shortestNumberText(v), toChars(v)) << "value " << toChars(value);
    }
  }
}

}  // namespace
}  // namespace engine

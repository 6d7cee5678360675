// The shortest round-trip text of a double: fixed or scientific as std::to_chars chooses, on every platform.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/base/NumberText.h"
#include "engine/base/RandomDoubles.h"

namespace engine {
namespace {

TEST(NumberText, WritesWhatToCharsWrites) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      // 1/60: of the two 17-digit texts that read back, the one nearer the double's exact value.
      {1.0 / 60.0, "0.016666666666666666"},
      {1500.0, "1500"},
      {123456789012345.0, "123456789012345"},
      // Scientific once it is shorter than the fixed text; fixed on a tie.
      {1e21, "1e+21"},
      {1e15, "1e+15"},
      {100000.0, "1e+05"},
      {123000.0, "123000"},
      // A whole number in fixed notation shows its exact digits.
      {1021010808798325243904.0, "1021010808798325243904"},
      {1e-7, "1e-07"},
      {0.0001, "1e-04"},
      {0.001, "0.001"},
      {1.5e300, "1.5e+300"},
      {-4.9406564584124654e-324, "-5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(shortestNumberText(c.value), c.expected);
  }
}

TEST(NumberText, ReadsBackAsTheSameDouble) {
  unsigned seed = 7;
  for (int i = 0; i < 20000; ++i) {
    const double value = testing::randomDouble(&seed);
    if (!std::isfinite(value)) continue;
    const std::string text = shortestNumberText(value);
    SCOPED_TRACE(text);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value);
  }
}

}  // namespace
}  // namespace engine

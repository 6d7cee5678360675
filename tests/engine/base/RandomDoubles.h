#pragma once
// Doubles spread over every exponent for the number-text tests: the bits of a seeded generator taken as a double.
// May be NaN or infinite.

#include <cstdint>
#include <cstring>

namespace engine::testing {

inline double randomDouble(unsigned* seed) {
  uint64_t bits = 0;
  for (int part = 0; part < 4; ++part) {
    *seed = *seed * 1103515245u + 12345u;
    bits = (bits << 16) | ((*seed >> 8) & 0xffffu);
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace engine::testing

#include "engine/base/Random.h"

#include <chrono>

namespace engine {

namespace {

std::mt19937& generator() {
  static std::mt19937 g(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return g;
}

}  // namespace

std::mt19937& rng() { return generator(); }

void seedRandom(uint32_t seed) { generator().seed(seed); }

int randomInt(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi)(generator());
}

float random01() {
  // 24 random bits give every float step of [0, 1) and never 1 itself.
  return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine

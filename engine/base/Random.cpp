#include "engine/base/Random.h"

#include <chrono>

namespace engine {

namespace {

std::mt19937& generator() {
  static std::mt19937 g(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return g;
}

uint32_t word(std::mt19937& g) { return static_cast<uint32_t>(g()); }

}  // namespace

std::mt19937& rng() { return generator(); }

void seedRandom(uint32_t seed) { generator().seed(seed); }

uint32_t uniformBelow(std::mt19937& g, uint32_t bound) {
  if (bound == 0) return 0;
  // The high half of word × bound is in [0, bound). Each value comes from floor(2^32 / bound) or one more words;
  // the low half tells which words are the extra ones (below 2^32 mod bound), and those are drawn again.
  uint64_t product = uint64_t(word(g)) * bound;
  auto low = static_cast<uint32_t>(product);
  if (low < bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = uint64_t(word(g)) * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

int uniformInt(std::mt19937& g, int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
  // The whole range of int needs every word as it is.
  const uint32_t offset = span > UINT32_MAX ? word(g) : uniformBelow(g, static_cast<uint32_t>(span));
  return static_cast<int>(int64_t(lo) + int64_t(offset));
}

float uniform01(std::mt19937& g) { return static_cast<float>(word(g) >> 8) * (1.0f / 16777216.0f); }

float uniformReal(std::mt19937& g, float lo, float hi) { return lo + (hi - lo) * uniform01(g); }

int randomInt(int lo, int hi) { return uniformInt(generator(), lo, hi); }

float random01() { return uniform01(generator()); }

}  // namespace engine

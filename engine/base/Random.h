#pragma once
// The engine's shared random generator. Seeded by --seed so scenario runs replay; otherwise from the clock.
//
// The generator (std::mt19937) gives the same 32-bit words with every standard library; what <random>'s
// distributions and std::shuffle make of them does not: each library has its own algorithms (gcc's libstdc++ for
// the desktop, Emscripten's libc++ in the browser), and a new version may change them. So the words are turned
// into integers, reals and permutations here, and a seed gives the same game on every build.

#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

namespace engine {

// The generator (seeded from the clock on first use unless seedRandom ran).
std::mt19937& rng();
void seedRandom(uint32_t seed);

// A uniform integer in [0, bound) from `generator`, without bias (a product of the word and the bound, with the
// few words that would favour some values drawn again); 0 when bound is 0.
uint32_t uniformBelow(std::mt19937& generator, uint32_t bound);
// A uniform integer in [lo, hi] (both inclusive) from `generator`; lo when hi <= lo.
int uniformInt(std::mt19937& generator, int lo, int hi);
// A uniform float in [0, 1) from `generator`: the word's top 24 bits, every float step of [0, 1) and never 1.
float uniform01(std::mt19937& generator);
// A uniform float from lo up to hi from `generator`: lo + (hi − lo) × uniform01 (below hi but for rounding).
float uniformReal(std::mt19937& generator, float lo, float hi);

// Puts [first, last) in a uniformly random order (Fisher-Yates: from the back, each element swapped with one at or
// before it), drawing from `generator`.
template <class RandomIt>
void shuffle(RandomIt first, RandomIt last, std::mt19937& generator) {
  const auto count = static_cast<uint32_t>(std::distance(first, last));
  for (uint32_t i = count; i > 1; --i) {
    const uint32_t j = uniformBelow(generator, i);
    using std::swap;
    swap(first[i - 1], first[j]);
  }
}

// The same from the shared generator.
int randomInt(int lo, int hi);
float random01();
template <class RandomIt>
void shuffle(RandomIt first, RandomIt last) {
  shuffle(first, last, rng());
}

}  // namespace engine

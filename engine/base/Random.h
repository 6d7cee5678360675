#pragma once
// The engine's shared random generator. Seeded by --seed so scenario runs replay; otherwise from the clock.

#include <cstdint>
#include <random>

namespace engine {

// The generator (seeded from the clock on first use unless seedRandom ran).
std::mt19937& rng();
void seedRandom(uint32_t seed);
// A uniform integer in [lo, hi] (both inclusive); lo when hi < lo.
int randomInt(int lo, int hi);
// A uniform float in [0, 1).
float random01();

}  // namespace engine

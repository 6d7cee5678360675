#pragma once
// Collection helpers of the maker's library.
//
// createRandomList draws `count` elements as a sequence of shuffled runs over the source: no element repeats
// within a run, and the element that ends one run never opens the next. The draws come from the engine's shared
// generator, which the launcher seeds (--seed), so a run of the game can be replayed.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/base/Random.h"

class QMCollection {
public:
  // A uniformly drawn 32-bit value (the content picks' stand-in for arc4random).
  static uint32_t random() { return static_cast<uint32_t>(engine::rng()()); }

  // `count` elements drawn from `list` in runs (see above). Defined for at least three elements; a shorter source
  // is still drawn from without fault (one element repeats, two alternate), and an empty source or a count of 0
  // gives an empty list.
  template <class T>
  static std::vector<T> createRandomList(std::vector<T> list, int count) {
    std::vector<T> result;
    if (list.empty() || count <= 0) return result;
    result.reserve(static_cast<size_t>(count));
    const size_t n = list.size();
    size_t last = 0;
    std::vector<size_t> run;
    while (true) {
      buildRun(n, last, run);
      for (size_t index : run) {
        result.push_back(list[index]);
        if (result.size() == static_cast<size_t>(count)) return result;
      }
      last = run.back();
    }
  }

private:
  // A permutation of 0 … n − 1 in which `last` is neither first nor final (when n ≥ 3).
  static void buildRun(size_t n, size_t last, std::vector<size_t>& run) {
    run.resize(n);
    std::iota(run.begin(), run.end(), size_t{0});
    if (n < 3) {
      // Too short to keep `last` off both ends: start with the element after it.
      std::rotate(run.begin(), run.begin() + static_cast<long>((last + 1) % n), run.end());
      return;
    }
    run.erase(run.begin() + static_cast<long>(last));
    engine::shuffle(run.begin(), run.end());
    const size_t position = 1 + random() % (n - 2);
    run.insert(run.begin() + static_cast<long>(position), last);
  }
};

// createRandomList: runs are permutations, the end of one run never opens the next, the first never opens with 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/base/Random.h"
#include "library/QMCollection.h"

// Seeds the shared random generator, draws lists from createRandomList and checks them by cutting
// each list into runs as long as the source. A run must hold no value twice, and neighbouring runs
// must not meet on the same value. Fixed seeds make a failure repeatable, and fifty of them cover
// many shuffles.
TEST(QMCollectionRandomList, RunsOfPermutationsWithoutRepeatAtTheSeams) {
  struct Case {
    int size;
    int count;
  };
  // The counts cover whole and cut runs: 12 from 5 gives runs of 5, 5 and 2, while 61 from 10 ends
  // in a run of one.
  const Case cases[] = {{5, 12}, {3, 30}, {4, 4}, {10, 61}, {60, 60}};
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    engine::seedRandom(seed);
    for (const auto& c : cases) {
      std::vector<int> source(static_cast<size_t>(c.size));
      // Values start at 100, so finding 100 in front means index 0 was drawn first.
      for (int i = 0; i < c.size; ++i) source[static_cast<size_t>(i)] = 100 + i;
      const auto list = QMCollection::createRandomList(source, c.count);
      ASSERT_EQ(list.size(), static_cast<size_t>(c.count));
      EXPECT_NE(list.front(), 100) << "index 0 opened the first run";
      for (size_t start = 0; start < list.size(); start += static_cast<size_t>(c.size)) {
        const size_t end = std::min(list.size(), start + static_cast<size_t>(c.size));
        std::set<int> run(list.begin() + static_cast<long>(start), list.begin() + static_cast<long>(end));
        EXPECT_EQ(run.size(), end - start) << "repeat within a run, size " << c.size;
        // The last run has no next one, so there is no seam to compare.
        if (end < list.size()) {
          EXPECT_NE(list[end - 1], list[end]) << "seam repeat at " << end;
        }
      }
    }
  }
}

TEST(QMCollectionRandomList, SameSeedSameList) {
  const std::vector<std::string> source{"a", "b", "c", "d", "e", "f"};
  engine::seedRandom(7);
  const auto first = QMCollection::createRandomList(source, 20);
  // Seeding again puts the generator back to where the first list began.
  engine::seedRandom(7);
  EXPECT_EQ(QMCollection::createRandomList(source, 20), first);
}

TEST(QMCollectionRandomList, DegenerateInputsDoNotFault) {
  EXPECT_TRUE(QMCollection::createRandomList(std::vector<int>{}, 5).empty());
  EXPECT_TRUE(QMCollection::createRandomList(std::vector<int>{1, 2, 3}, 0).empty());
  // With one element a repeat cannot be avoided, so the seam rule gives way and the list is still
  // filled.
  EXPECT_EQ(QMCollection::createRandomList(std::vector<int>{9}, 3), (std::vector<int>{9, 9, 9}));
  const auto two = QMCollection::createRandomList(std::vector<int>{1, 2}, 5);
  ASSERT_EQ(two.size(), 5u);
  // With two elements the rules leave only strict alternation: 2, 1, 2, 1, 2.
  for (size_t i = 1; i < two.size(); ++i) EXPECT_NE(two[i], two[i - 1]);
}

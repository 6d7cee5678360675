// The best score and the ranking table: first launch, ordering, new records and damaged stored text.

#include "ShellFixture.h"

#include <climits>

using shell_test::ShellTest;

namespace {

// Drives the RankingManager singleton against the key-value store that ShellTest supplies. A test
// calls init() on a store with no table, or first plants JSON under KEY_RANKING and then loads it,
// and checks both the records in memory and the text left in the store. The two can differ: the
// last argument of setNewRecord() and setRecord() tells whether a change is saved. Records are
// kept from the highest score down, and a tie goes to the newcomer.
class RankingTest : public ShellTest {
protected:
  RankingManager* ranking() { return RankingManager::getInstance(); }
  std::vector<int> scores() {
    std::vector<int> result;
    for (const auto& r : ranking()->getRecords()) result.push_back(r.score);
    return result;
  }
};

TEST_F(RankingTest, FirstLaunchStoresTheBuiltInTable) {
  ranking()->init();
  const std::string stored = store()->getString(RankingManager::KEY_RANKING);
  ASSERT_FALSE(stored.empty());
  // The comparison stops at the opening quote of the first name, so that name is not pinned; the
  // loop below only asks for three capital letters.
  EXPECT_EQ(stored.rfind(R"([{"ranking":1,"score":1004,"name":")", 0), 0u) << stored;
  EXPECT_NE(stored.find(R"({"ranking":2,"score":999,"name":"AAA"})"), std::string::npos);
  EXPECT_EQ(stored.find(' '), std::string::npos);
  EXPECT_EQ(scores(), (std::vector<int>{1004, 999, 820, 777, 611, 500, 430, 419, 309, 118}));
  for (const auto& record : ranking()->getRecords()) {
    ASSERT_EQ(record.name.size(), 3u);
    for (char c : record.name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << record.name;
  }
}

TEST_F(RankingTest, NewRankingOnTheBuiltInTable) {
  ranking()->init();
  // A place is one more than the number of records with a strictly higher score. 1003 has only
  // 1004 above it and gets 2; 118 ties the last record and still gets 10; 117 is below all ten and
  // gets -1.
  const std::pair<int, int> cases[] = {{1005, 1}, {1004, 1}, {1003, 2}, {999, 2},
                                       {119, 10}, {118, 10}, {117, -1}, {0, -1}};
  for (const auto& [score, place] : cases) {
    EXPECT_EQ(ranking()->getNewRanking(score), place) << "score " << score;
    EXPECT_EQ(ranking()->isNewRecord(score), place != -1) << "score " << score;
  }
}

TEST_F(RankingTest, NewRecordTakesItsPlaceAndDropsTheLast) {
  ranking()->init();
  ranking()->setNewRecord(900, "BOB", true);
  const auto records = ranking()->getRecords();
  ASSERT_EQ(records.size(), 10u);
  // 900 falls between 999 and 820, so it lands at index 2 with place 3. 820 moves from place 3 to
  // 4, and 118 drops off the end, leaving 309 last.
  EXPECT_EQ(records[2], (RankingRecord{3, 900, "BOB"}));
  EXPECT_EQ(records[3].score, 820);
  EXPECT_EQ(records[3].ranking, 4);
  EXPECT_EQ(records.back().score, 309);
  // Stored, and read back the same on the next launch.
  RankingManager::destroyInstance();
  // The old instance is gone, so matching records can only have come from the saved text.
  ranking()->init();
  EXPECT_EQ(ranking()->getRecords(), records);
}

TEST_F(RankingTest, EqualScorePushesTheExistingRecordDown) {
  ranking()->init();
  ranking()->setNewRecord(820, "NEW", false);
  const auto records = ranking()->getRecords();
  EXPECT_EQ(records[2].name, "NEW");
  EXPECT_EQ(records[3].score, 820);
  // Not saved: the stored table is still the built-in one.
  EXPECT_EQ(store()->getString(RankingManager::KEY_RANKING).find("NEW"), std::string::npos);
}

TEST_F(RankingTest, TooLowScoreChangesNothing) {
  ranking()->init();
  const auto before = ranking()->getRecords();
  ranking()->setNewRecord(5, "LOW", true);
  EXPECT_EQ(ranking()->getRecords(), before);
}

TEST_F(RankingTest, StoredTableIsLoadedSortedAndNotWrittenBack) {
  // The input is out of order and its places are wrong or missing, so the expected places 1, 2, 3
  // must be worked out from the scores.
  const std::string stored =
      R"([{"ranking":1,"score":5,"name":"LOW"},{"ranking":2,"score":50},{"score":20,"name":"MID"}])";
  store()->setString(RankingManager::KEY_RANKING, stored);
  ranking()->init();
  const auto records = ranking()->getRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], (RankingRecord{1, 50, ""}));  // a missing name reads as empty
  EXPECT_EQ(records[1], (RankingRecord{2, 20, "MID"}));
  EXPECT_EQ(records[2], (RankingRecord{3, 5, "LOW"}));
  EXPECT_EQ(store()->getString(RankingManager::KEY_RANKING), stored);
}

// Stored scores beyond int are held to its ends, as the store's own reads hold numbers; other values read as 0.
TEST_F(RankingTest, StoredScoresBeyondIntAreHeldToItsEnds) {
  store()->setString(RankingManager::KEY_RANKING,
                     R"([{"score":1e19,"name":"HUGE"},{"score":3000000000,"name":"BIG"},{"score":12.75,"name":"FRAC"},)"
                     R"({"score":-1e19,"name":"LOW"},{"score":"77","name":"TEXT"}])");
  ranking()->init();
  EXPECT_EQ(scores(), (std::vector<int>{INT_MAX, INT_MAX, 12, 0, INT_MIN}));
  // HUGE and BIG both end up at INT_MAX; the name shows that this tie keeps the stored order.
  EXPECT_EQ(ranking()->getRecords()[0].name, "HUGE");
}

TEST_F(RankingTest, DamagedStoredTextLeavesTheTableEmpty) {
  // In turn: no JSON at all, valid JSON that is an object instead of an array, and an array cut
  // short.
  for (const char* damaged : {"not json", "{\"ranking\":1}", "[{\"score\":"}) {
    SCOPED_TRACE(damaged);
    store()->setString(RankingManager::KEY_RANKING, damaged);
    ranking()->parse();
    EXPECT_TRUE(ranking()->getRecords().empty());
    // An empty table offers no place even to a million, so the save requested below must leave the
    // damaged text as it was.
    EXPECT_EQ(ranking()->getNewRanking(1000000), -1);
    ranking()->setNewRecord(1000000, "X", true);
    EXPECT_TRUE(ranking()->getRecords().empty());
    EXPECT_EQ(store()->getString(RankingManager::KEY_RANKING), damaged);
  }
}

TEST_F(RankingTest, TopRecords) {
  ranking()->init();
  EXPECT_TRUE(ranking()->getTopRecords(0).empty());
  EXPECT_TRUE(ranking()->getTopRecords(-3).empty());
  EXPECT_EQ(ranking()->getTopRecords(2).size(), 2u);
  EXPECT_EQ(ranking()->getTopRecords(2)[1].score, 999);
  EXPECT_EQ(ranking()->getTopRecords(50).size(), 10u);
}

TEST_F(RankingTest, SetRecordWithAnOutOfRangePlaceStaysInTheTable) {
  ranking()->init();
  // Place 42 does not exist in a table of ten; the score of 2000 beats 1004, so the record comes
  // first.
  ranking()->setRecord({42, 2000, "TOP"}, false);
  EXPECT_EQ(ranking()->getRecords().size(), 10u);
  EXPECT_EQ(ranking()->getRecords()[0].name, "TOP");
  ranking()->setRecord({-5, 1, "BOT"}, false);
  EXPECT_EQ(ranking()->getRecords().size(), 10u);
}

TEST_F(RankingTest, BestScoreOnlyRises) {
  struct Step {
    int score;
    bool stored;
    int best;
  };
  // The steps share one store and depend on their order: each score is compared with the best left
  // by the step before. Only a strictly higher score is stored, so the second 10 returns false.
  const Step steps[] = {{0, false, 0}, {10, true, 10}, {10, false, 10}, {9, false, 10}, {11, true, 11}};
  for (const Step& s : steps) {
    EXPECT_EQ(RankingManager::setBestScore(s.score), s.stored) << "score " << s.score;
    EXPECT_EQ(RankingManager::getBestScore(), s.best);
  }
}

TEST_F(RankingTest, ToStringListsEveryRecord) {
  store()->setString(RankingManager::KEY_RANKING, R"([{"ranking":1,"score":999,"name":"AAA"}])");
  ranking()->init();
  EXPECT_EQ(ranking()->toString(), "RankingManager [\nranking: 1 score: 999 name: AAA\n]");
  EXPECT_EQ(ranking()->toJson(), R"([{"ranking":1,"score":999,"name":"AAA"}])");

  // A long name is listed whole.
  const std::string longName(400, 'N');
  store()->setString(RankingManager::KEY_RANKING,
                     R"([{"ranking":1,"score":-2147483648,"name":")" + longName + R"("},{"score":5}])");
  // A second init() on the same instance replaces the table, so AAA must not show up in the text
  // below.
  ranking()->init();
  EXPECT_EQ(ranking()->toString(),
            "RankingManager [\nranking: 1 score: 5 name: \nranking: 2 score: -2147483648 name: " + longName + "\n]");
}

}  // namespace

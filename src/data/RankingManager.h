#pragma once
// The best score and the ten-entry ranking table, both persisted in the key-value store.

#include <cstdint>
#include <string>
#include <vector>

struct RankingRecord {
  int32_t ranking = 0;
  int32_t score = 0;
  std::string name;

  bool operator==(const RankingRecord&) const = default;
};

class RankingManager {
public:
  static constexpr const char* KEY_BEST_SCORE = "BEST_SCORE";
  static constexpr const char* KEY_RANKING = "RANKING";

  static RankingManager* getInstance();
  static void destroyInstance();

  void init();
  // Loads the table from "RANKING"; the built-in table (saved at once) when the key is empty.
  void parse();
  void save();
  // Compact JSON: [{"ranking":1,"score":999,"name":"AAA"},...]
  std::string toJson() const;
  // By score, highest first, then ranking renumbered 1, 2, 3 ...
  void sort();
  static void sort(std::vector<RankingRecord>& records);

  static int getBestScore();
  // Stores the score only when it is above the stored best; returns whether it did.
  static bool setBestScore(int score);

  // The place a record with `score` would take (an equal score takes the existing place), or -1.
  int getNewRanking(int score) const;
  bool isNewRecord(int score) const { return getNewRanking(score) != -1; }
  void setNewRecord(int score, const std::string& name, bool save);
  // Inserts at the record's place, drops the last entry, sorts, and saves when asked.
  void setRecord(const RankingRecord& record, bool save);

  std::vector<RankingRecord> getRecords() const { return records; }
  std::vector<RankingRecord> getTopRecords(int count) const;
  std::string toString() const;

  // The table used on the first launch.
  static std::vector<RankingRecord> builtInRecords();

private:
  RankingManager() = default;

  std::vector<RankingRecord> records;
};

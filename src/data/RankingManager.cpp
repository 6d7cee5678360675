/*
 * Keeps one in-memory ranking table for the process and mirrors it to the key-value store as JSON.
 * init() has to run before the table is used, since a new instance holds no records. A new score
 * goes from setNewRecord() through getNewRanking() and setRecord() to sort(), so the table is back
 * in descending order before the next lookup depends on it. The best score lives under its own key
 * and shares no state with the table.
 */
#include "data/RankingManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/StoredNumber.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMJSON.h"

namespace {

RankingManager* instance = nullptr;

// A number beyond int is held to its nearest end, as the store's own reads hold them; anything else reads as 0.
int intMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsNumber()) return 0;
  if (it->value.IsInt()) return it->value.GetInt();
  // A fraction loses its decimals, so 12.7 reads as 12, and 3000000000 reads as 2147483647. The
  // clamp has to come before the cast, because converting an out-of-range double to int is
  // undefined.
  return static_cast<int>(std::clamp(it->value.GetDouble(), double(INT_MIN), double(INT_MAX)));
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return {};
  // Built with the explicit length, so a name that holds a zero character is not cut there.
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

RankingManager* RankingManager::getInstance() {
  if (!instance) instance = new RankingManager();
  return instance;
}

void RankingManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

std::vector<RankingRecord> RankingManager::builtInRecords() {
  return {{1, 1004, "KIM"}, {2, 999, "AAA"}, {3, 820, "JOE"}, {4, 777, "ACE"}, {5, 611, "ZED"},
          {6, 500, "MAX"},  {7, 430, "SAM"}, {8, 419, "LEE"}, {9, 309, "BOB"}, {10, 118, "RAY"}};
}

void RankingManager::init() { parse(); }

void RankingManager::parse() {
  records.clear();
  const std::string text = engine::KeyValueStore::getInstance()->getString(KEY_RANKING, "");
  if (text.empty()) {
    records = builtInRecords();
    save();
  } else {
    std::string error;
    const rapidjson::Document document = QMJSON::parse(text, &error);
    if (!document.HasParseError() && document.IsArray()) {
      for (const auto& element : document.GetArray()) {
        // An element that is no object is skipped, while an object lacking a member is kept with 0
        // or an empty name. The stored places do not matter, since the sort at the end renumbers
        // them.
        if (!element.IsObject()) continue;
        records.push_back({intMember(element, "ranking"), intMember(element, "score"), stringMember(element, "name")});
      }
    } else {
      engine::log::warn("RankingManager: the stored ranking is not a JSON array%s%s; the table stays empty this run",
                        error.empty() ? "" : ": ", error.c_str());
    }
  }
  sort();
}

void RankingManager::save() {
  auto* store = engine::KeyValueStore::getInstance();
  store->setString(KEY_RANKING, toJson());
  store->flush();
}

std::string RankingManager::toJson() const {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartArray();
  for (const auto& record : records) {
    writer.StartObject();
    writer.Key("ranking");
    writer.Int(record.ranking);
    writer.Key("score");
    writer.Int(record.score);
    writer.Key("name");
    writer.String(record.name.c_str(), static_cast<rapidjson::SizeType>(record.name.size()));
    writer.EndObject();
  }
  writer.EndArray();
  return std::string(buffer.GetString(), buffer.GetSize());
}

void RankingManager::sort() { sort(records); }

void RankingManager::sort(std::vector<RankingRecord>& list) {
  // Stable, so records with equal scores keep their order; that leaves a newcomer inserted by
  // setNewRecord() ahead of an older equal score.
  std::stable_sort(list.begin(), list.end(),
                   [](const RankingRecord& a, const RankingRecord& b) { return a.score > b.score; });
  for (size_t i = 0; i < list.size(); ++i) list[i].ranking = static_cast<int32_t>(i + 1);
}

int RankingManager::getBestScore() { return stored_number::count(KEY_BEST_SCORE); }

bool RankingManager::setBestScore(int score) {
  auto* store = engine::KeyValueStore::getInstance();
  // An equal score writes nothing, and neither does a first score of 0, because a missing best
  // already reads as 0.
  if (getBestScore() >= score) return false;
  store->setInt(KEY_BEST_SCORE, score);
  store->flush();
  return true;
}

int RankingManager::getNewRanking(int score) const {
  // Needs descending order: the first record not above the score gives the place. On the built-in
  // table 800 passes 1004, 999 and 820 and stops at 777, giving 4, while 100 is below the last
  // entry and gives -1.
  for (const auto& record : records) {
    if (record.score <= score) return record.ranking;
  }
  return -1;
}

void RankingManager::setNewRecord(int score, const std::string& name, bool saveNow) {
  const int ranking = getNewRanking(score);
  if (ranking == -1) return;
  setRecord({ranking, score, name}, saveNow);
}

void RankingManager::setRecord(const RankingRecord& record, bool saveNow) {
  // A place outside the table counts as its first or last place, so the insert never goes past the end and the
  // record is not dropped again at once.
  const int64_t last = records.empty() ? 0 : int64_t(records.size()) - 1;
  // With ten entries, place 4 becomes index 3, place 0 becomes 0 and place 50 becomes 9.
  const size_t index = static_cast<size_t>(std::clamp<int64_t>(int64_t{record.ranking} - 1, 0, last));
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(index), record);
  // Restores the size from before the insert, so an empty table stays empty. This runs before the
  // sort, so the former last entry leaves even when the new score is lower still.
  records.pop_back();
  sort();
  if (saveNow) save();
}

std::vector<RankingRecord> RankingManager::getTopRecords(int count) const {
  // Has to precede the cast below, where a negative count would turn into a huge size and return
  // the whole table.
  if (count <= 0) return {};
  const size_t n = std::min(records.size(), static_cast<size_t>(count));
  return std::vector<RankingRecord>(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string RankingManager::toString() const {
  // The name is appended as it is, so a long name is not cut at a line buffer's end.
  std::string text = "RankingManager [\n";
  // The fixed text and two ints of up to 11 characters each take at most 46 characters plus the
  // terminator.
  char numbers[64];
  for (const auto& record : records) {
    std::snprintf(numbers, sizeof(numbers), "ranking: %d score: %d name: ", record.ranking, record.score);
    text += numbers;
    text += record.name;
    text += "\n";
  }
  text += "]";
  return text;
}

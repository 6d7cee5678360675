// The ranking table reader: the bytes as the stored "RANKING" value, read back by the ranking at launch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/RankingManager.h"
#include "engine/storage/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  static const bool opened = [] {
    engine::KeyValueStore::setPath(fuzzing::Scratch::get().file("settings.sqlite"));
    return true;
  }();
  (void)opened;
  auto* store = engine::KeyValueStore::getInstance();
  store->setString(RankingManager::KEY_RANKING, std::string(reinterpret_cast<const char*>(data), size));
  auto* ranking = RankingManager::getInstance();
  ranking->parse();
  const auto records = ranking->getRecords();
  for (size_t i = 1; i < records.size(); ++i) FUZZ_CHECK(records[i - 1].score >= records[i].score);
  (void)ranking->toString();
  (void)ranking->getNewRanking(500);
  // What the table saves reads back as the same table.
  const std::string saved = ranking->toJson();
  store->setString(RankingManager::KEY_RANKING, saved);
  ranking->parse();
  FUZZ_CHECK(ranking->toJson() == saved);
  RankingManager::destroyInstance();
  return 0;
}

/*
 * Reads and counts stored numbers through the key-value store, holding each result at 0 or above.
 */
#include "data/StoredNumber.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace stored_number {

int count(const char* key, int def) {
  return std::max(engine::KeyValueStore::getInstance()->getInt(key, std::max(def, 0)), 0);
}

int addOne(const char* key) {
  const int before = count(key);
  if (before == INT_MAX) {
    engine::log::warnOnce(std::string("stored-count-top:") + key,
                          "progress: %s is at its largest value (%d); it stays there", key, INT_MAX);
  }
  // Since the old count is read through count(), a stored -3 counts as 0 and becomes 1. The top
  // value is written back as it is, because adding one would overflow.
  engine::KeyValueStore::getInstance()->setInt(key, before == INT_MAX ? before : before + 1);
  return before;
}

int64_t seconds(const char* key) {
  return std::max<int64_t>(engine::KeyValueStore::getInstance()->getInt64(key, 0), 0);
}

}  // namespace stored_number

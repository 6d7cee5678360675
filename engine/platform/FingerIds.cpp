/*
 * Finds a touch's id by its key, or counts up from 0 to the first id not held: with 0 and 2 held,
 * a new touch gets 1.
 */
#include "engine/platform/FingerIds.h"

namespace engine {

int FingerIds::idFor(int64_t key, bool allocate, bool mouseDown) {
  auto found = _ids.find(key);
  if (found != _ids.end()) return found->second;
  if (!allocate) return -1;
  for (int id = 0;; ++id) {
    if (id == 0 && mouseDown) continue;
    bool taken = false;
    for (const auto& [other, value] : _ids) taken = taken || value == id;
    if (!taken) {
      _ids[key] = id;
      return id;
    }
  }
}

}  // namespace engine

#pragma once
// The finger ids a platform gives its touches: every touch the platform reports (by a key of its own) keeps one id
// from its start to its end, the lowest one that no other touch holds and that the pressed mouse does not hold (the
// mouse is finger 0 while its button is down). The desktop window and the browser's canvas share it.

#include <cstdint>
#include <map>

namespace engine {

class FingerIds {
public:
  // The id of the touch `key`; a touch not known yet gets one when `allocate`, else -1.
  int idFor(int64_t key, bool allocate, bool mouseDown);
  // The touch ended: its id is free again.
  void release(int64_t key) { _ids.erase(key); }

private:
  std::map<int64_t, int> _ids;  // the platform's key → our finger id
};

}  // namespace engine

// The settings store opened on a settings.sqlite holding these bytes: every key read in every type, one value
// written and flushed, and the file opened once more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/storage/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  auto& scratch = fuzzing::Scratch::get();
  scratch.clear();
  const std::string path = scratch.file("settings.sqlite");
  fuzzing::Scratch::write(path, data, size);
  engine::KeyValueStore::setPath(path);
  auto* store = engine::KeyValueStore::getInstance();
  for (const auto& key : store->keys()) {
    (void)store->getString(key);
    (void)store->getInt(key);
    (void)store->getInt64(key);
    (void)store->getDouble(key);
    (void)store->getFloat(key);
    (void)store->getBool(key);
    FUZZ_CHECK(store->contains(key));
  }
  store->setInt("CLEAR_STAGE", 5);
  store->flush();
  engine::KeyValueStore::destroyInstance();

  // A store that took the write keeps it (a file that could not be opened leaves an in-memory store behind).
  engine::KeyValueStore::setPath(path);
  store = engine::KeyValueStore::getInstance();
  if (store->getPath() == path) FUZZ_CHECK(store->getInt("CLEAR_STAGE", 0) == 5);
  engine::KeyValueStore::destroyInstance();
  return 0;
}

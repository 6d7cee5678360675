// The stage file reader: content/data/stage_001.json of an assets folder holding only these bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/storage/FileUtils.h"
#include "game/Database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  auto& scratch = fuzzing::Scratch::get();
  fuzzing::Scratch::write(scratch.file("content/data/stage_001.json"), data, size);
  engine::FileUtils::getInstance()->setAssetsRoot(scratch.path());
  auto* database = Database::getInstance();
  database->parseStageJson();
  // A damaged file still gives one playable stage in its place.
  FUZZ_CHECK(database->getStages().size() == 1);
  FUZZ_CHECK(database->getFirstStage().stage > 0);
  Database::destroyInstance();
  return 0;
}

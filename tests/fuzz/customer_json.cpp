// The customer list reader: content/data/customer.json of an assets folder holding only these bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/storage/FileUtils.h"
#include "game/Database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  auto& scratch = fuzzing::Scratch::get();
  fuzzing::Scratch::write(scratch.file("content/data/customer.json"), data, size);
  engine::FileUtils::getInstance()->setAssetsRoot(scratch.path());
  auto* database = Database::getInstance();
  database->parseCustomerJson();
  // Every customer read is a copy the game draws from: reading them back must not fault.
  for (const auto& customer : database->getCustomers()) FUZZ_CHECK(customer.customerId.size() <= size);
  FUZZ_CHECK(database->getCustomerBodyColors().size() <= size);
  Database::destroyInstance();
  return 0;
}

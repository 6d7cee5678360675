/*
 * Keeps the consent answer in the key-value store alone, so both static calls work without the
 * instance and a missing entry reads as not accepted.
 */
#include "data/ConsentManager.h"

#include "engine/storage/KeyValueStore.h"

namespace quelmar {

namespace {

ConsentManager* instance = nullptr;

}  // namespace

ConsentManager* ConsentManager::getInstance() {
  if (!instance) instance = new ConsentManager();
  return instance;
}

void ConsentManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void ConsentManager::setPrivacyPolicyChecked(bool checked) {
  auto* store = engine::KeyValueStore::getInstance();
  store->setBool(KEY_PRIVACY_POLICY, checked);
  // Flushed right away instead of waiting for some later flush.
  store->flush();
}

bool ConsentManager::isPrivacyPolicyChecked() {
  return engine::KeyValueStore::getInstance()->getBool(KEY_PRIVACY_POLICY, false);
}

}  // namespace quelmar

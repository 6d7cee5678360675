/*
 * Keeps one lazily created instance; after destroyInstance clears the pointer, the next
 * getInstance builds a new one.
 */
#include "plugins/FirebaseManager.h"

namespace quelmar {

namespace {

FirebaseManager* instance = nullptr;

}  // namespace

FirebaseManager* FirebaseManager::getInstance() {
  if (!instance) instance = new FirebaseManager();
  return instance;
}

void FirebaseManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

}  // namespace quelmar

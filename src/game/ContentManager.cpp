/*
 * Sets up the content singletons: init creates the resource helper, then fetches and initialises
 * the database, and getDatabase returns null until then.
 */
#include "game/ContentManager.h"

#include "game/ContentResourceHelper.h"
#include "game/Database.h"

namespace {
ContentManager* instance = nullptr;
}

ContentManager* ContentManager::getInstance() {
  if (!instance) instance = new ContentManager();
  return instance;
}

void ContentManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void ContentManager::init() {
  ContentResourceHelper::getInstance();
  database = Database::getInstance();
  database->init();
}

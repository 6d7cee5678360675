/*
 * Creates the PluginPlay singleton on first request; destroyInstance() also clears the pointer, so
 * a later request builds a new one.
 */
#include "plugins/PluginPlay.h"

namespace quelmar {

namespace {

PluginPlay* instance = nullptr;

}  // namespace

PluginPlay* PluginPlay::getInstance() {
  if (!instance) instance = new PluginPlay();
  return instance;
}

void PluginPlay::destroyInstance() {
  delete instance;
  instance = nullptr;
}

}  // namespace quelmar

// The plugin configuration reader, as the launch reads config/plugin_config.json: the bytes deciphered with the
// build's key and, for plain JSON, the same bytes enciphered first. The ad calls it makes go to a stub.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/QMSecurity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"

namespace {

void readConfiguration(const std::string& text) {
  quelmar::AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 0.0f; });
  quelmar::PluginManager::getInstance()->init(text);
  quelmar::PluginManager::destroyInstance();
  quelmar::AdsHelper::destroyInstance();
  engine::Director::destroyInstance();
  // What the frame loop would release at the end of the frame.
  engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string key = QMSecurity::configurationKey();

  readConfiguration(QMSecurity::decryptAES256(bytes, key));

  const std::string plainText = QMSecurity::decryptAES256(QMSecurity::encryptAES256(bytes, key), key);
  FUZZ_CHECK(bytes.empty() || plainText == bytes);
  readConfiguration(plainText);
  return 0;
}

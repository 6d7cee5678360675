// The game configuration reader, as the launch reads config/game_config.json: the bytes deciphered with the
// build's key (the shipped, enciphered form) and, for inputs that are plain JSON, the same bytes enciphered
// first so that the reader behind a successful decipher sees them too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/GameConfiguration.h"
#include "data/QMSecurity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string key = QMSecurity::configurationKey();

  GameConfiguration::getInstance()->parse(QMSecurity::decryptAES256(bytes, key));
  GameConfiguration::destroyInstance();

  const std::string cipherText = QMSecurity::encryptAES256(bytes, key);
  const std::string plainText = QMSecurity::decryptAES256(cipherText, key);
  FUZZ_CHECK(bytes.empty() || plainText == bytes);
  auto* configuration = GameConfiguration::getInstance();
  configuration->parse(plainText);
  (void)configuration->getStoreUrl();
  (void)configuration->getFirstCoin();
  GameConfiguration::destroyInstance();
  return 0;
}

#pragma once
// Installs the packaged game configuration in the writable folder and loads it into GameConfiguration.

#include <string>

class PatchManager {
public:
  static constexpr const char* KEY_EXTERNAL_VERSION = "EXTERNAL_GAME_CONFIG_FILE_VERSION";

  static PatchManager* getInstance();
  static void destroyInstance();

  void init();
  // Copies the packaged (enciphered) file when the copy is missing or its stored version is older.
  void copyConfigFile();
  // Deciphers the packaged file and hands the text to GameConfiguration.
  void patch();

  static std::string getExternalConfigFileVersion();
  static void setExternalConfigFileVersion(const std::string& version);
  // Byte-wise comparison, a shorter equal prefix being smaller: <0, 0, >0.
  static int compareVersion(const std::string& a, const std::string& b);

private:
  PatchManager() = default;
};

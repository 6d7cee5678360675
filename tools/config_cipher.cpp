// config_cipher: enciphers the plaintext configuration files (art/config/) into the packaged ones
// (assets/config/) and deciphers them for inspection.
//
//   config_cipher encrypt IN OUT [--key-env VAR]   IN must be JSON; OUT is written atomically
//   config_cipher decrypt IN [--key-env VAR]       prints the plaintext on standard output
//
// The key is the build setting TRESSMOOR_AES_KEY, or the value of the environment variable VAR: never an
// argument, so it stays out of shell histories and build logs.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/platform/java/host/AesCipher.h"
#include "engine/storage/FileUtils.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: config_cipher encrypt IN OUT [--key-env VAR]\n"
               "       config_cipher decrypt IN [--key-env VAR]\n");
  return 2;
}

bool readFile(const std::string& path, std::string* text) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[65536];
  size_t read;
  text->clear();
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text->append(buffer, read);
    if (text->size() > engine::FileUtils::MAX_FILE_SIZE) break;
  }
  bool ok = !std::ferror(file) && text->size() <= engine::FileUtils::MAX_FILE_SIZE;
  std::fclose(file);
  return ok;
}

// Relative to the process's working folder (as the input is read), not to $PWD, which a caller that changed
// folder without a shell may have left pointing elsewhere.
std::string absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string key = TRESSMOOR_AES_KEY;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--key-env") continue;
    if (i + 1 >= args.size()) return usage();
    const char* value = std::getenv(args[i + 1].c_str());
    if (!value) {
      std::fprintf(stderr, "config_cipher: environment variable %s is not set\n", args[i + 1].c_str());
      return 1;
    }
    key = value;
    args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    break;
  }
  if (key.size() != 32) {
    std::fprintf(stderr, "config_cipher: the key must be 32 bytes (it has %zu)\n", key.size());
    return 1;
  }
  if (args.empty()) return usage();

  std::string input;
  if (args[0] == "encrypt" && args.size() == 3) {
    if (!readFile(args[1], &input)) {
      std::fprintf(stderr, "config_cipher: cannot read %s\n", args[1].c_str());
      return 1;
    }
    rapidjson::Document document;
    std::string error;
    if (!engine::json::parse(document, input, &error)) {
      std::fprintf(stderr, "config_cipher: %s is not valid JSON: %s\n", args[1].c_str(), error.c_str());
      return 1;
    }
    std::string cipherText = engine::java::host::encryptAes256(input, key);
    if (cipherText.empty() || !engine::FileUtils::getInstance()->writeStringToFile(cipherText, absolute(args[2]))) {
      std::fprintf(stderr, "config_cipher: cannot write %s\n", args[2].c_str());
      return 1;
    }
    return 0;
  }
  if (args[0] == "decrypt" && args.size() == 2) {
    if (!readFile(args[1], &input)) {
      std::fprintf(stderr, "config_cipher: cannot read %s\n", args[1].c_str());
      return 1;
    }
    // Tolerate a trailing newline added by an editor.
    while (!input.empty() && (input.back() == '\n' || input.back() == '\r')) input.pop_back();
    std::string plain = engine::java::host::decryptAes256(input, key);
    if (plain.empty()) {
      std::fprintf(stderr, "config_cipher: %s does not decipher with this key\n", args[1].c_str());
      return 1;
    }
    std::fwrite(plain.data(), 1, plain.size(), stdout);
    return 0;
  }
  return usage();
}

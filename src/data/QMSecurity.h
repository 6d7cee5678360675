#pragma once
// The cipher (run by the Java part) and an MD5 digest.

#include <string>

class QMSecurity {
public:
  // Hand both texts to the Java part unchanged and return its result unchanged.
  static std::string decryptAES256(const std::string& text, const std::string& key);
  static std::string encryptAES256(const std::string& text, const std::string& key);
  // Lowercase hexadecimal MD5 of b + a + c.
  static std::string createMD5(const std::string& a, const std::string& b, const std::string& c);
  // The key of the packaged configuration files (the build setting TRESSMOOR_AES_KEY). Never log it.
  static std::string configurationKey();
};

/*
 * Passes encryption and decryption over the Java bridge to static methods of one class, while the
 * MD5 digest is worked out here with OpenSSL.
 */
#include "data/QMSecurity.h"

#include <cstdio>

#include <openssl/evp.h>

#include "engine/platform/java/JavaBridge.h"

namespace {

constexpr const char* kJavaClass = "com/quelmar/security/QMSecurity";

}  // namespace

std::string QMSecurity::decryptAES256(const std::string& text, const std::string& key) {
  return engine::java::callStaticString(kJavaClass, "decryptAES256", {text, key});
}

std::string QMSecurity::encryptAES256(const std::string& text, const std::string& key) {
  return engine::java::callStaticString(kJavaClass, "encryptAES256", {text, key});
}

std::string QMSecurity::createMD5(const std::string& a, const std::string& b, const std::string& c) {
  // The second argument goes first: "1", "2", "3" is hashed as "213".
  const std::string message = b + a + c;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest gives an empty string instead of hexadecimal text.
  if (EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  std::string hex;
  hex.reserve(length * 2);
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    // The zero padding keeps two characters per byte, 10 becoming "0a", so the 16 bytes of an MD5
    // make 32 characters.
    std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

std::string QMSecurity::configurationKey() {
#ifdef TRESSMOOR_AES_KEY
  return TRESSMOOR_AES_KEY;
#else
  return {};
#endif
}

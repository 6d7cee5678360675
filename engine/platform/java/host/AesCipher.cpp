#include "engine/platform/java/host/AesCipher.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/base/Log.h"

namespace engine::java::host {

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// A deciphered configuration or stored value is small; refuse absurd inputs before allocating.
constexpr size_t kMaxTextSize = 16u << 20;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t chunk = uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) chunk |= uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
    out += kAlphabet[(chunk >> 18) & 63];
    out += kAlphabet[(chunk >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
  }
  return out;
}

bool base64Decode(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (text.size() % 4 != 0) return false;
  bytes->reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int values[4];
    int padding = 0;
    for (int j = 0; j < 4; ++j) {
      char c = text[i + size_t(j)];
      if (c == '=' && last && j >= 2) {
        values[j] = 0;
        ++padding;
        continue;
      }
      // Padding only at the very end, and nothing after it.
      if (padding > 0) return false;
      values[j] = base64Value(c);
      if (values[j] < 0) return false;
    }
    uint32_t chunk = uint32_t(values[0]) << 18 | uint32_t(values[1]) << 12 | uint32_t(values[2]) << 6 | uint32_t(values[3]);
    bytes->push_back(uint8_t(chunk >> 16));
    if (padding < 2) bytes->push_back(uint8_t(chunk >> 8));
    if (padding < 1) bytes->push_back(uint8_t(chunk));
  }
  return true;
}

std::string encryptAes256(const std::string& plainText, const std::string& key) {
  if (key.size() != kKeySize) {
    log::error("cipher: the key must be %zu bytes", kKeySize);
    return "";
  }
  if (plainText.size() > kMaxTextSize) {
    log::error("cipher: text too large to encipher (%zu bytes)", plainText.size());
    return "";
  }
  std::vector<uint8_t> out(kNonceSize + plainText.size() + kTagSize);
  if (RAND_bytes(out.data(), int(kNonceSize)) != 1) {
    log::error("cipher: no random nonce available");
    return "";
  }
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0, finalWritten = 0;
  bool ok = context &&
            EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
            EVP_EncryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const uint8_t*>(key.data()),
                               out.data()) == 1 &&
            EVP_EncryptUpdate(context.get(), out.data() + kNonceSize, &written,
                              reinterpret_cast<const uint8_t*>(plainText.data()), int(plainText.size())) == 1 &&
            EVP_EncryptFinal_ex(context.get(), out.data() + kNonceSize + written, &finalWritten) == 1 &&
            size_t(written + finalWritten) == plainText.size() &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize),
                                out.data() + kNonceSize + plainText.size()) == 1;
  if (!ok) {
    log::error("cipher: enciphering failed");
    return "";
  }
  return base64Encode(out);
}

std::string decryptAes256(const std::string& cipherText, const std::string& key) {
  if (key.size() != kKeySize) {
    log::error("cipher: the key must be %zu bytes", kKeySize);
    return "";
  }
  std::vector<uint8_t> bytes;
  if (cipherText.size() > kMaxTextSize * 2 || !base64Decode(cipherText, &bytes)) {
    log::warn("cipher: text is not Base64 (%zu characters)", cipherText.size());
    return "";
  }
  if (bytes.size() < kNonceSize + kTagSize) {
    log::warn("cipher: text too short to decipher (%zu bytes)", bytes.size());
    return "";
  }
  size_t cipherSize = bytes.size() - kNonceSize - kTagSize;
  std::string plain(cipherSize, '\0');
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0, finalWritten = 0;
  uint8_t* plainBytes = reinterpret_cast<uint8_t*>(plain.data());
  bool ok = context &&
            EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
            EVP_DecryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const uint8_t*>(key.data()),
                               bytes.data()) == 1 &&
            EVP_DecryptUpdate(context.get(), plainBytes, &written, bytes.data() + kNonceSize, int(cipherSize)) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize),
                                bytes.data() + kNonceSize + cipherSize) == 1 &&
            EVP_DecryptFinal_ex(context.get(), plainBytes + written, &finalWritten) == 1;
  if (!ok) {
    log::warn("cipher: text does not decipher (wrong key or altered text)");
    return "";
  }
  plain.resize(size_t(written + finalWritten));
  return plain;
}

}  // namespace engine::java::host

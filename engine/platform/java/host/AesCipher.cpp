#include "engine/platform/java/host/AesCipher.h"

#include <climits>
#include <cstring>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/base/Log.h"

namespace engine::java::host {

namespace {

// These sizes fix the layout of the stored texts. Changing the nonce or tag size makes texts
// written earlier undecipherable.
constexpr size_t KEY_SIZE = 32;
constexpr size_t NONCE_SIZE = 12;
constexpr size_t TAG_SIZE = 16;
// A deciphered configuration or stored value is small; refuse absurd inputs before allocating.
constexpr size_t MAX_TEXT_SIZE = 16u << 20;

// The standard Base64 alphabet, to check a text before it is decoded.
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::string base64Encode(const std::vector<uint8_t>& bytes) {
  // Keeps the encoded length within int, which EVP_EncodeBlock takes and returns: at this limit
  // the output is still just under INT_MAX characters.
  if (bytes.size() > size_t(INT_MAX) / 4 * 3) return "";
  // EVP_EncodeBlock writes four characters per three bytes and a terminating zero.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  // One input byte gives a buffer of 5, of which 4 are written; the resize then drops the
  // terminating zero.
  const int written = EVP_EncodeBlock(reinterpret_cast<uint8_t*>(out.data()), bytes.data(), int(bytes.size()));
  out.resize(size_t(written));
  return out;
}

bool base64Decode(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  // EVP_DecodeBlock is lenient: it skips surrounding whitespace and reads '=' anywhere as zero bits. Texts are
  // checked here first: whole groups of four, alphabet characters, then at most two '=' at the very end.
  if (text.empty()) return true;
  if (text.size() % 4 != 0 || text.size() > size_t(INT_MAX)) return false;
  const size_t lastData = text.find_last_not_of('=');
  const size_t dataSize = lastData == std::string::npos ? 0 : lastData + 1;
  const size_t padding = text.size() - dataSize;
  if (padding > 2 || text.find_first_not_of(ALPHABET) < dataSize) return false;
  // The last character before the padding carries bits past the last byte (4 of them before "==", 2 before "="),
  // which the canonical text leaves zero. Any other value would give a second text for the same bytes: a changed
  // character would go unnoticed.
  if (padding > 0) {
    const auto value = size_t(std::strchr(ALPHABET, text[dataSize - 1]) - ALPHABET);
    const size_t spareBits = padding == 2 ? 0x0f : 0x03;
    if ((value & spareBits) != 0) return false;
  }
  bytes->resize(text.size() / 4 * 3);
  const int decoded = EVP_DecodeBlock(bytes->data(), reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
  if (decoded < 0 || size_t(decoded) != bytes->size()) {
    bytes->clear();
    return false;
  }
  // The decoder counts padding as zero bytes.
  bytes->resize(bytes->size() - padding);
  return true;
}

std::string encryptAes256(const std::string& plainText, const std::string& key) {
  if (key.size() != KEY_SIZE) {
    log::error("cipher: the key must be %zu bytes", KEY_SIZE);
    return "";
  }
  if (plainText.size() > MAX_TEXT_SIZE) {
    log::error("cipher: text too large to encipher (%zu bytes)", plainText.size());
    return "";
  }
  std::vector<uint8_t> out(NONCE_SIZE + plainText.size() + TAG_SIZE);
  // A fresh nonce for every call, because GCM loses its protection when a nonce repeats under the
  // same key. The same text therefore enciphers differently each time.
  if (RAND_bytes(out.data(), int(NONCE_SIZE)) != 1) {
    log::error("cipher: no random nonce available");
    return "";
  }
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0, finalWritten = 0;
  // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
  // set, and the tag exists only after the final step. GCM output is as long as its input, which
  // the size comparison confirms before the tag is written behind it.
  bool ok = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(NONCE_SIZE), nullptr) == 1 &&
            EVP_EncryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const uint8_t*>(key.data()),
                               out.data()) == 1 &&
            EVP_EncryptUpdate(context.get(), out.data() + NONCE_SIZE, &written,
                              reinterpret_cast<const uint8_t*>(plainText.data()), int(plainText.size())) == 1 &&
            EVP_EncryptFinal_ex(context.get(), out.data() + NONCE_SIZE + written, &finalWritten) == 1 &&
            size_t(written + finalWritten) == plainText.size() &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(TAG_SIZE),
                                out.data() + NONCE_SIZE + plainText.size()) == 1;
  if (!ok) {
    log::error("cipher: enciphering failed");
    return "";
  }
  // A text of 5 bytes becomes 12 + 5 + 16 = 33 bytes and so 44 characters.
  return base64Encode(out);
}

std::string decryptAes256(const std::string& cipherText, const std::string& key) {
  if (key.size() != KEY_SIZE) {
    log::error("cipher: the key must be %zu bytes", KEY_SIZE);
    return "";
  }
  std::vector<uint8_t> bytes;
  // Base64 adds a third, so twice MAX_TEXT_SIZE leaves room for the longest text encryptAes256
  // accepts.
  if (cipherText.size() > MAX_TEXT_SIZE * 2 || !base64Decode(cipherText, &bytes)) {
    log::warn("cipher: text is not Base64 (%zu characters)", cipherText.size());
    return "";
  }
  // Also keeps the unsigned subtraction below from wrapping. Exactly 28 bytes is an enciphered
  // empty text and passes.
  if (bytes.size() < NONCE_SIZE + TAG_SIZE) {
    log::warn("cipher: text too short to decipher (%zu bytes)", bytes.size());
    return "";
  }
  size_t cipherSize = bytes.size() - NONCE_SIZE - TAG_SIZE;
  std::string plain(cipherSize, '\0');
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0, finalWritten = 0;
  uint8_t* plainBytes = reinterpret_cast<uint8_t*>(plain.data());
  // The expected tag has to be set before EVP_DecryptFinal_ex, which compares it. Until that
  // succeeds the bytes in plain are unverified, so they are returned only when the whole chain
  // holds.
  bool ok = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(NONCE_SIZE), nullptr) == 1 &&
            EVP_DecryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const uint8_t*>(key.data()),
                               bytes.data()) == 1 &&
            EVP_DecryptUpdate(context.get(), plainBytes, &written, bytes.data() + NONCE_SIZE, int(cipherSize)) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(TAG_SIZE),
                                bytes.data() + NONCE_SIZE + cipherSize) == 1 &&
            EVP_DecryptFinal_ex(context.get(), plainBytes + written, &finalWritten) == 1;
  if (!ok) {
    log::warn("cipher: text does not decipher (wrong key or altered text)");
    return "";
  }
  plain.resize(size_t(written + finalWritten));
  return plain;
}

}  // namespace engine::java::host

#pragma once
// The cipher of the shipped configuration files and of QMSecurity: AES-256-GCM with a random 12-byte nonce.
// A text is stored as Base64 (standard alphabet, padded) of nonce ‖ ciphertext ‖ 16-byte tag. The key is the
// 32 bytes of the key string as given (UTF-8); any other length is refused.
// The Java part (javax.crypto "AES/GCM/NoPadding", 128-bit tag) produces and accepts the same texts.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::java::host {

// "" with one log line when the key is not 32 bytes or randomness is unavailable.
std::string encryptAes256(const std::string& plainText, const std::string& key);
// "" with one log line (which never shows the key) when the text does not decipher: wrong key, altered,
// truncated or not Base64.
std::string decryptAes256(const std::string& cipherText, const std::string& key);

// Base64 with padding; decoding is strict and returns false on bad input: no whitespace, correct padding, and the
// bits past the last byte zero, so each byte string has one text.
std::string base64Encode(const std::vector<uint8_t>& bytes);
bool base64Decode(const std::string& text, std::vector<uint8_t>* bytes);

}  // namespace engine::java::host

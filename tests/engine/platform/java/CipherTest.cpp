// The host cipher: texts round-trip, every nonce is fresh, and a text that does not decipher gives "" with one
// log line that never shows the key.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/java/host/AesCipher.h"

using namespace engine::java::host;

namespace {

// Both keys are 32 characters, the 256 bits the cipher takes, so the "wrong key" case below gets
// past any length check and has to fail on the text itself.
const std::string kKey = "0123456789abcdefghijklmnopqrstuv";
const std::string kOtherKey = "vutsrqponmlkjihgfedcba9876543210";

// Collects log lines for as long as it lives. The sink holds this object's address, so the object
// must stay where it was made, and the destructor takes the sink out before the lines go away.
struct LogLines {
  LogLines() {
    engine::log::setSink([this](engine::log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~LogLines() { engine::log::setSink({}); }
  std::vector<std::string> lines;
};

}  // namespace

TEST(Cipher, RoundTripsAnyText) {
  // The explicit length of 10 keeps the NUL and the six characters after it; without it the string
  // would end at "nul".
  for (const std::string& text : {std::string(), std::string("{\"a\":1}"), std::string("한국어 ✂ 🎮"),
                                  std::string(10000, 'x'), std::string("nul\0inside", 10)}) {
    std::string sealed = encryptAes256(text, kKey);
    // A failed decryption also gives "", so for the empty text the comparison below could not tell
    // success from failure by itself.
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(decryptAes256(sealed, kKey), text);
  }
}

TEST(Cipher, LayoutIsNonceCiphertextTagAndNoncesDiffer) {
  std::string first = encryptAes256("same text", kKey);
  std::string second = encryptAes256("same text", kKey);
  EXPECT_NE(first, second);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(base64Decode(first, &bytes));
  // 12 bytes of nonce, 9 for "same text" and 16 of tag: the ciphertext is as long as the text,
  // with no block padding.
  EXPECT_EQ(bytes.size(), 12u + 9u + 16u);
}

TEST(Cipher, TextsThatDoNotDecipherGiveEmptyAndOneLogLine) {
  std::string sealed = encryptAes256("secret configuration", kKey);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(base64Decode(sealed, &bytes));
  // Guards the fixed positions used below: bytes 0 to 11 are the nonce, 12 to 31 the ciphertext
  // and 32 to 47 the tag.
  ASSERT_EQ(bytes.size(), 12u + 20u + 16u);
  std::vector<uint8_t> flipped = bytes;
  flipped[15] ^= 0x01;  // ciphertext
  std::vector<uint8_t> tagFlipped = bytes;
  // The top bit of the very last byte, so a tag compared only in part would be noticed.
  tagFlipped[47] ^= 0x80;
  std::vector<uint8_t> nonceFlipped = bytes;
  nonceFlipped[0] ^= 0x01;

  struct Case {
    const char* name;
    std::string text;
    std::string key;
  };
  // The truncated text keeps 47 bytes, still more than the 28 of nonce and tag, while the 20-byte
  // one cannot hold both. The 48 sealed bytes encode to 64 characters without padding, so the
  // bad-padding case ends up with 65, no multiple of four.
  const Case cases[] = {
      {"wrong key", sealed, kOtherKey},
      {"altered ciphertext", base64Encode(flipped), kKey},
      {"altered tag", base64Encode(tagFlipped), kKey},
      {"altered nonce", base64Encode(nonceFlipped), kKey},
      {"truncated", base64Encode(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)), kKey},
      {"shorter than nonce and tag", base64Encode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20)), kKey},
      {"not base64", "not*base64!", kKey},
      {"base64 with bad padding", sealed.substr(0, sealed.size() - 1) + "A=", kKey},
      {"empty", "", kKey},
      {"key of the wrong length", sealed, "short"},
  };
  for (const Case& c : cases) {
    LogLines log;
    EXPECT_EQ(decryptAes256(c.text, c.key), "") << c.name;
    // Stops here when nothing was logged, since the next check reads the first line.
    ASSERT_EQ(log.lines.size(), 1u) << c.name;
    // The last case's key is the word "short", so a log message containing that word fails here
    // too.
    EXPECT_EQ(log.lines[0].find(c.key), std::string::npos) << c.name << ": the log line shows the key";
  }
}

TEST(Cipher, Base64MatchesTheStandardAlphabetWithPadding) {
  struct Case {
    std::string plain;
    std::string encoded;
  };
  // The last pair reaches the end of the alphabet: fb ff splits into the six-bit values 62, 63 and
  // 60, which are '+', '/' and '8'.
  const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
  for (const Case& c : cases) {
    EXPECT_EQ(base64Encode(std::vector<uint8_t>(c.plain.begin(), c.plain.end())), c.encoded);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(base64Decode(c.encoded, &decoded)) << c.encoded;
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.plain);
  }
  std::vector<uint8_t> ignored;
  for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm 9v", "Zg==Zg=="}) EXPECT_FALSE(base64Decode(bad, &ignored)) << bad;
}

// Each byte string has exactly one text: the bits a last group carries beyond its bytes must be zero, so a changed
// character can never read as the same bytes.
TEST(Cipher, Base64ReadsOnlyTheCanonicalText) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  // 'f' is 01100110: 'Z' takes the first six bits and 'g' (32, 100000) the last two plus four
  // spare zeros. 'h' (33) sets the lowest spare bit and 'o' (40) the highest. With two bytes only
  // two bits are spare, so '8' (60) becomes '9' (61) or '+' (62).
  const Case cases[] = {
      {"one byte", "Zg==", true},
      {"two bytes", "Zm8=", true},
      {"three bytes", "Zm9v", true},
      {"the alphabet's last two characters", "+/8=", true},
      {"one byte with the lowest spare bit set", "Zh==", false},
      {"one byte with the highest spare bit set", "Zo==", false},
      {"two bytes with the lowest spare bit set", "Zm9=", false},
      {"two bytes with the highest spare bit set", "Zm+=", false},
      {"a length that is no group of four", "Zm9", false},
      {"padding short of a group", "Zg=", false},
      {"three pads", "Z===", false},
      {"only pads", "====", false},
      {"a pad inside the text", "Z=9v", false},
      {"the URL-safe alphabet", "Zm-_", false},
      {"a character outside the alphabet", "Zm9!", false},
      {"a line break", "Zm9v\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(base64Decode(c.text, &bytes), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(base64Encode(bytes), c.text) << "the text read is not the one its bytes give";
    }
  }
}

// What a damaged enciphered file looks like: no single changed bit of the text reads as the same bytes.
TEST(Cipher, NoSingleBitFlipOfACipherTextReadsAsTheSameBytes) {
  // Lengths whose texts end in two pads, one pad and none.
  for (const size_t size : {40u, 41u, 42u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> original(size);
    for (size_t i = 0; i < size; ++i) original[i] = uint8_t(i * 37 + 11);
    const std::string text = base64Encode(original);
    for (size_t at = 0; at < text.size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string flipped = text;
        flipped[at] = char(flipped[at] ^ (1 << bit));
        std::vector<uint8_t> bytes;
        // A flip may give another valid character, such as 'A' turning into 'C', so reading is
        // allowed as long as the bytes differ; a refusal passes as well.
        if (base64Decode(flipped, &bytes)) {
          EXPECT_NE(bytes, original) << "bit " << bit << " of character " << at;
        }
      }
    }
  }
}

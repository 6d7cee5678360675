// The UTF-8 readers: the sequence reader itself (checked against the encoding rules), the text layout's decoder
// and the JNI string conversion both ways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/Utf8.h"
#include "engine/platform/java/jni/JniHelper.h"
#include "engine/scene/Font.h"

namespace {

// The shortest encoding of a character.
std::string encode(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool wellFormed = true;
  size_t characters = 0;
  for (size_t i = 0; i < size;) {
    const engine::Utf8Sequence sequence = engine::readUtf8Sequence(data + i, size - i);
    FUZZ_CHECK(sequence.length <= 4 && sequence.length <= size - i);
    if (sequence.length == 0 || !sequence.character) {
      wellFormed = false;
      ++i;
      continue;
    }
    // A character is read only from its one shortest encoding.
    FUZZ_CHECK(encode(sequence.code) == text.substr(i, sequence.length));
    ++characters;
    i += sequence.length;
  }

  const std::vector<char32_t> codepoints = engine::Font::decodeUtf8(text);
  FUZZ_CHECK(codepoints.size() <= size);
  if (wellFormed) FUZZ_CHECK(codepoints.size() == characters);

  const std::u16string utf16 = engine::java::jni::utf8ToUtf16(text);
  const std::string back = engine::java::jni::utf16ToUtf8(utf16);
  // Well-formed text survives the trip through Java strings unchanged; anything else comes back well-formed.
  if (wellFormed) FUZZ_CHECK(back == text);
  for (size_t i = 0; i < back.size();) {
    const engine::Utf8Sequence sequence =
        engine::readUtf8Sequence(reinterpret_cast<const unsigned char*>(back.data()) + i, back.size() - i);
    FUZZ_CHECK(sequence.length > 0 && sequence.character);
    i += sequence.length;
  }
  return 0;
}

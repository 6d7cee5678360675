/*
 * Decodes one UTF-8 sequence: the lead byte gives the length and top bits, and each continuation
 * byte adds six more. E2 82 AC gives 0x20AC.
 */
#include "engine/base/Utf8.h"

namespace engine {

Utf8Sequence readUtf8Sequence(const unsigned char* bytes, size_t size) {
  Utf8Sequence sequence;
  const unsigned char lead = bytes[0];
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1, code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u;
  } else {
    return sequence;
  }
  if (size < length) return sequence;
  for (size_t k = 1; k < length; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return sequence;
    code = (code << 6) | (bytes[k] & 0x3Fu);
  }
  // Smallest code that needs each length. C0 80 yields code 0, below 0x80, so character is false,
  // yet length stays 2 and the caller can step over it.
  static constexpr char32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
  sequence.length = length;
  sequence.code = code;
  sequence.character = code >= LEAST[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  return sequence;
}

}  // namespace engine

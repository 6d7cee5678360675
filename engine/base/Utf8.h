#pragma once
// Reading UTF-8 one sequence at a time, shared by the text layout, the JNI string conversion and the headless dump.

#include <cstddef>

namespace engine {

struct Utf8Sequence {
  // Bytes the sequence spans; 0 when the first byte leads no sequence or a continuation byte is missing.
  size_t length = 0;
  // The value it encodes (meaningful when length > 0).
  char32_t code = 0;
  // The value is a character: no overlong form, no surrogate, at most U+10FFFF.
  bool character = false;
};

// The sequence at the start of `bytes` (`size` bytes left, at least 1).
Utf8Sequence readUtf8Sequence(const unsigned char* bytes, size_t size);

}  // namespace engine

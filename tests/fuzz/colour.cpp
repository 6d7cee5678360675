// The colour reader of the content files ("r, g, b") and the splitting and number reading under it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "library/QMStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)QMStringUtils::toColor3B(text);
  const auto pieces = QMStringUtils::split(text, ',');
  FUZZ_CHECK(pieces.size() <= size);
  for (const auto& piece : pieces) {
    (void)QMStringUtils::toNumber<int>(piece);
    (void)QMStringUtils::toNumber<float>(piece);
  }
  FUZZ_CHECK(QMStringUtils::insert(pieces, ",").size() <= size);
  return 0;
}

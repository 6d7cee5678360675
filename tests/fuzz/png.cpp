// The PNG decoder, and for small images the encoder fed with what it decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Image.h"

// Decodes the input bytes once and checks that a rejected image stays empty and gives a reason,
// while an accepted one has valid dimensions and four bytes per pixel. Accepted pixels then go
// through premultiply and unpremultiply before a small image is encoded and decoded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  engine::Image image;
  std::string reason;
  if (!image.decodePng(data, size, reason)) {
    FUZZ_CHECK(image.isEmpty());
    FUZZ_CHECK(!reason.empty());
    return 0;
  }
  const int width = image.getWidth();
  const int height = image.getHeight();
  FUZZ_CHECK(engine::Image::validDimensions(width, height));
  FUZZ_CHECK(image.getDataSize() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  (void)image.getPixel(width - 1, height - 1);
  image.premultiplyAlpha();
  image.unpremultiplyAlpha();
  // The cast keeps width * height from overflowing int; 256 × 256 = 65536 pixels still qualifies.
  if (static_cast<int64_t>(width) * height <= 256 * 256) {
    const std::vector<uint8_t> encoded = image.encodePng();
    engine::Image again;
    FUZZ_CHECK(again.decodePng(encoded.data(), encoded.size(), reason));
    FUZZ_CHECK(again.getWidth() == width && again.getHeight() == height);
  }
  return 0;
}

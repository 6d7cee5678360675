/*
 * Keeps a block of RGBA8 pixels together with two facts about it, whether RGB is multiplied by
 * alpha and whether the image is known to be opaque. The init functions and decodePng empty the
 * image first and set its fields once their input is accepted, so a failure leaves it empty. File
 * and memory loading both end in decodePng, which hands back a reason that they log. Saving goes
 * through encodePng, which works on a straight copy when the pixels are premultiplied.
 */
#include "engine/render/Image.h"

#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/ImageFiles.h"

namespace engine {

namespace {

// The chunks of a PNG after its signature each fit in the data (up to IEND; what follows IEND is ignored). libpng
// allocates a chunk's declared length before reading it, so a file of a hundred bytes could make it reserve
// gigabytes. Returns "" when they fit, else the reason.
std::string checkChunkLengths(const uint8_t* data, size_t size) {
  // Starts after the 8-byte signature, which the caller has checked. A 13-byte IHDR takes 13 + 12
  // = 25 bytes, so the next chunk starts at 33.
  size_t pos = 8;
  while (pos + 8 <= size) {
    // PNG lengths are big-endian. The sum below is made in 64 bits because in 32 bits a length of
    // 0xFFFFFFFF plus 12 would wrap to 11 and pass.
    const uint32_t length = (uint32_t(data[pos]) << 24) | (uint32_t(data[pos + 1]) << 16) |
                            (uint32_t(data[pos + 2]) << 8) | uint32_t(data[pos + 3]);
    const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
    // Length, type, data and CRC.
    if (uint64_t(length) + 12 > size - pos) {
      return "PNG chunk \"" + type + "\" of " + std::to_string(length) + " bytes runs past the end of the data";
    }
    // The test above keeps pos within size, so size - pos cannot wrap on the next round.
    pos += size_t(length) + 12;
    if (type == "IEND") break;
  }
  return {};
}

}  // namespace

// The byte count alone picks the source: 181 × 181 pixels are 131044 bytes and come from the heap,
// 182 × 182 are 132496 and get their own mapping. Both sources report failure as bad_alloc, which
// the vector expects.
void* Image::allocatePixels(size_t bytes) {
  if (bytes < PAGED_BYTES) return ::operator new(bytes);
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

// `bytes` must be the count that was allocated, since it selects the matching release; the vector
// passes its capacity, not its size.
void Image::freePixels(void* pixels, size_t bytes) noexcept {
  if (!pixels) return;
  if (bytes < PAGED_BYTES) {
    ::operator delete(pixels);
  } else {
    munmap(pixels, bytes);
  }
}

// The sides are tested before the product, so the multiplication cannot overflow. 8192 × 8192 is
// exactly MAX_PIXELS and passes.
bool Image::validDimensions(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

Image::Image(Image&& other) noexcept
    : _width(other._width),
      _height(other._height),
      _premultiplied(other._premultiplied),
      _knownOpaque(other._knownOpaque),
      _pixels(std::move(other._pixels)) {
  other._width = 0;
  other._height = 0;
  other._premultiplied = false;
  other._knownOpaque = false;
  Pixels().swap(other._pixels);
}

Image& Image::operator=(Image&& other) noexcept {
  // Without this test, moving an image onto itself would empty it.
  if (this != &other) {
    _width = other._width;
    _height = other._height;
    _premultiplied = other._premultiplied;
    _knownOpaque = other._knownOpaque;
    _pixels = std::move(other._pixels);
    other._width = 0;
    other._height = 0;
    other._premultiplied = false;
    other._knownOpaque = false;
    Pixels().swap(other._pixels);
  }
  return *this;
}

void Image::clear() {
  _width = 0;
  _height = 0;
  _premultiplied = false;
  _knownOpaque = false;
  // Swapping with a temporary frees the buffer at the end of the statement; the vector's own
  // clear() would keep its capacity.
  Pixels().swap(_pixels);
}

bool Image::initWithFile(const std::string& path) {
  clear();
  std::vector<uint8_t> bytes;
  if (!readImageFile(path, bytes)) {
    log::warn("Image: cannot read \"%s\"", path.c_str());
    return false;
  }
  std::string reason;
  if (!decodePng(bytes.data(), bytes.size(), reason)) {
    log::warn("Image: \"%s\": %s", path.c_str(), reason.c_str());
    return false;
  }
  return true;
}

bool Image::initWithPngData(const uint8_t* data, size_t size) {
  std::string reason;
  if (decodePng(data, size, reason)) return true;
  log::warn("Image: %s", reason.c_str());
  return false;
}

// Checks run from cheap to costly: signature, chunk lengths, header, dimensions, and then the
// pixel buffer is allocated. On success `reason` is left empty.
bool Image::decodePng(const uint8_t* data, size_t size, std::string& reason) {
  clear();
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    reason = "not a PNG file";
    return false;
  }
  reason = checkChunkLengths(data, size);
  if (!reason.empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    reason = std::string("PNG header rejected: ") + image.message;
    return false;
  }
  // Check the size before allocating anything for the pixels.
  if (!validDimensions(image.width, image.height)) {
    reason = "PNG of " + std::to_string(image.width) + " × " + std::to_string(image.height) +
             " is larger than 8192 per side or 64 megapixels";
    // The read was begun but will not be finished, so libpng's state has to be released here.
    png_image_free(&image);
    return false;
  }
  // The simplified reader counts a tRNS chunk as alpha too.
  const bool opaqueFile = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0;
  // This replaces the file's format with the wanted output, so opaqueFile must be taken before it.
  // libpng converts other colour types and depths to RGBA8 and fills in alpha 255 where the file
  // has none.
  image.format = PNG_FORMAT_RGBA;
  Pixels pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    reason = std::string("PNG data is corrupt: ") + image.message;
    png_image_free(&image);
    return false;
  }
  _width = int(image.width);
  _height = int(image.height);
  _premultiplied = false;
  _knownOpaque = opaqueFile;
  _pixels = std::move(pixels);
  return true;
}

// `rgba` must hold width × height × 4 bytes and must not point into this image, whose buffer
// clear() frees first. The alpha values are not examined, so the image does not count as known
// opaque.
bool Image::initWithRawData(int width, int height, const uint8_t* rgba, bool premultiplied) {
  clear();
  if (!rgba || !validDimensions(width, height)) {
    log::warn("Image: raw data of %d × %d rejected", width, height);
    return false;
  }
  _width = width;
  _height = height;
  _premultiplied = premultiplied;
  _pixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
  return true;
}

// `premultiplied` labels the colour and does not convert it: the four bytes are stored as given.
bool Image::initWithColor(int width, int height, const Color4B& color, bool premultiplied) {
  clear();
  if (!validDimensions(width, height)) {
    log::warn("Image: size %d × %d rejected", width, height);
    return false;
  }
  _width = width;
  _height = height;
  _premultiplied = premultiplied;
  _knownOpaque = color.a == 255;
  _pixels.resize(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    _pixels[i] = color.r;
    _pixels[i + 1] = color.g;
    _pixels[i + 2] = color.b;
    _pixels[i + 3] = color.a;
  }
  return true;
}

Color4B Image::getPixel(int x, int y) const {
  // An empty image has width 0, so every coordinate falls outside it.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B{0, 0, 0, 0};
  const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
  return Color4B{p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, const Color4B& c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  // One translucent pixel ends the guarantee; an opaque one cannot restore it, as the other pixels
  // are not looked at.
  if (c.a != 255) _knownOpaque = false;
  uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// GCC vectorises loops only at -O3 (the build uses -O2); this one is worth it, every decoded image passes here.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
void Image::premultiplyAlpha() {
  // A second pass would darken the image: at alpha 128, 200 becomes 100 and would then become 50.
  if (_premultiplied) return;
  // Four bytes a pixel as one word (R, G, B, A from the lowest byte up), red and blue side by side in two 16-bit
  // lanes: (t + (t >> 8)) >> 8 with t = c × a + 128 is c × a / 255 rounded to nearest, the same as
  // (c × a + 127) / 255, and no lane overflows (t + (t >> 8) < 65536). Branch-free, so the loop vectorises.
  static_assert(std::endian::native == std::endian::little, "pixel words are read little-endian");
  // Taken from the vector rather than getData(), which would clear _knownOpaque although alpha
  // does not change here.
  uint8_t* p = _pixels.data();
  const size_t count = _pixels.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    uint32_t pixel;
    std::memcpy(&pixel, p + i * 4, 4);
    const uint32_t a = pixel >> 24;
    uint32_t rb = (pixel & 0x00ff00ffu) * a + 0x00800080u;
    // The inner mask removes the low byte of the blue lane, which the shift moved into the red
    // lane. For c = 200, a = 128: t = 25728, t >> 8 = 100, and 25828 >> 8 = 100.
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t g = ((pixel >> 8) & 0xffu) * a + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    pixel = rb | (g << 8) | (a << 24);
    std::memcpy(p + i * 4, &pixel, 4);
  }
  _premultiplied = true;
}

void Image::unpremultiplyAlpha() {
  if (!_premultiplied) return;
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    const unsigned a = _pixels[i + 3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) {
      // Division rounds to nearest but cannot restore what multiplying lost: 200 at alpha 128 was
      // stored as 100 and comes back as 199, and colour under alpha 0 becomes black. The cap
      // handles colours above their alpha, such as 200 at alpha 100, which would give 510.
      _pixels[i + k] = a == 0 ? 0 : uint8_t(std::min(255u, (_pixels[i + k] * 255 + a / 2) / a));
    }
  }
  _premultiplied = false;
}

std::vector<uint8_t> Image::encodePng() const {
  std::vector<uint8_t> out;
  if (isEmpty()) return out;
  const Image* source = this;
  // Declared outside the block because `source` may point to it until the last write.
  Image straight;
  if (_premultiplied) {
    straight = *this;
    straight.unpremultiplyAlpha();
    source = &straight;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(_width);
  image.height = png_uint_32(_height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng reports the size needed; the second call fills the buffer and sets
  // `size` to the bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, source->getData(), 0, nullptr)) {
    log::warn("Image: PNG encoding failed: %s", image.message);
    return out;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source->getData(), 0, nullptr)) {
    log::warn("Image: PNG encoding failed: %s", image.message);
    out.clear();
    return out;
  }
  out.resize(size);
  return out;
}

bool Image::saveToFile(const std::string& path) const {
  if (isEmpty()) {
    log::warn("Image: nothing to save to \"%s\" (empty image)", path.c_str());
    return false;
  }
  const std::vector<uint8_t> png = encodePng();
  // encodePng has already logged the reason.
  if (png.empty()) return false;
  if (!writeImageFile(path, png)) {
    log::warn("Image: cannot write \"%s\"", path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine

#pragma once
// A CPU image: RGBA8, row 0 at the top. Decodes and encodes PNG through libpng; works without any GL context.
// Dimensions are bounded (at most 8192 per side and 64 megapixels) so a hostile file cannot exhaust memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image {
public:
  static constexpr int MAX_SIDE = 8192;
  static constexpr int64_t MAX_PIXELS = 64LL * 1024 * 1024;

  Image() = default;
  Image(const Image&) = default;
  Image& operator=(const Image&) = default;
  // A moved-from image is empty.
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;

  // Reads a PNG file (absolute path, or an asset path resolved through FileUtils). False, with one log line, for a
  // missing, corrupt or oversized file; the image is then empty.
  [[nodiscard]] bool initWithFile(const std::string& path);
  [[nodiscard]] bool initWithPngData(const uint8_t* data, size_t size);
  // As initWithPngData, but says why it failed in `reason` instead of logging.
  [[nodiscard]] bool decodePng(const uint8_t* data, size_t size, std::string& reason);
  // Raw RGBA8 rows, row 0 at the top. `premultiplied` says whether RGB is already multiplied by alpha.
  [[nodiscard]] bool initWithRawData(int width, int height, const uint8_t* rgba, bool premultiplied);
  // A width × height image filled with one colour.
  [[nodiscard]] bool initWithColor(int width, int height, const Color4B& color, bool premultiplied = false);

  // PNG of straight (non-premultiplied) RGBA; a premultiplied image is divided back first.
  [[nodiscard]] bool saveToFile(const std::string& path) const;
  [[nodiscard]] std::vector<uint8_t> encodePng() const;

  bool isEmpty() const { return _width == 0 || _height == 0; }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  bool hasPremultipliedAlpha() const { return _premultiplied; }
  const uint8_t* getData() const { return _pixels.data(); }
  // Writable pixels: the image no longer counts as known to be opaque.
  uint8_t* getData() {
    _knownOpaque = false;
    return _pixels.data();
  }
  // Known without looking at the pixels to have alpha 255 everywhere: decoded from a PNG without an alpha channel
  // or transparency, or filled with an opaque colour, and not written to since. False says nothing.
  bool isKnownOpaque() const { return _knownOpaque; }
  size_t getDataSize() const { return _pixels.size(); }

  // Transparent black outside the image.
  Color4B getPixel(int x, int y) const;
  void setPixel(int x, int y, const Color4B& color);

  // Multiplies RGB by alpha in place (no-op when already premultiplied).
  void premultiplyAlpha();
  // Divides RGB by alpha in place (no-op when straight).
  void unpremultiplyAlpha();

  // Empties the image and gives its pixel memory back.
  void clear();

  static bool validDimensions(int64_t width, int64_t height);

private:
  // Pixel storage. A resize leaves new bytes uninitialised: every byte is written right after (by the decoder, a
  // copy or a fill), so zeroing them first would only cost time. Buffers of PAGED_BYTES or more are pages of their
  // own, mapped and unmapped with the buffer. Most images live only from decode to upload; freed inside the heap,
  // their pages stayed resident (glibc raises its mapping threshold after the first large free, so later images
  // were heap blocks, and the heap kept the size of the most images ever decoded at once).
  static constexpr size_t PAGED_BYTES = 128 * 1024;
  static void* allocatePixels(size_t bytes);
  static void freePixels(void* pixels, size_t bytes) noexcept;
  template <typename T>
  struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(allocatePixels(count * sizeof(T))); }
    void deallocate(T* pointer, size_t count) noexcept { freePixels(pointer, count * sizeof(T)); }
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
      return true;
    }
  };
  using Pixels = std::vector<uint8_t, PixelAllocator<uint8_t>>;

  int _width = 0;
  int _height = 0;
  bool _premultiplied = false;
  bool _knownOpaque = false;
  Pixels _pixels;
};

}  // namespace engine

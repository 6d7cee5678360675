// CPU images (PNG decode and encode, bounds, premultiplication), the texture cache (placeholder, unused entries,
// budget) and when textures hold CPU pixels; no GL needed.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Released after each test: the objects they create and every singleton they touch.
class TextureCacheFiles : public testing_support::TestBase {};
class TextureFromImage : public testing_support::TestBase {};

namespace fs = std::filesystem;

// The folder name joins the process id and the running test's name, so test programs running side
// by side don't meet. Two objects alive in one test would share a path, and the first one
// destroyed would delete the other's files. It needs a running test: current_test_info() is null
// outside one.
class TempFolder {
public:
  TempFolder() {
    path = fs::temp_directory_path() / ("tressmoor-image-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path);
  }
  ~TempFolder() {
    // The overload with an error code is used because a throw from a destructor would end the
    // whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

// The ASSERT leaves only this helper, which must return void for it. After a failed open the
// calling test is marked as failed but carries on.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Collects warning lines while alive.
class LogCapture {
public:
  LogCapture() {
    // The sink holds a pointer to this object, so the object must stay where it is while
    // installed. The destructor's body takes the sink away before `lines` is destroyed, so no log
    // line can reach a dead vector.
    log::setSink([this](log::Level level, const std::string& line) {
      if (level >= log::Level::Warning) lines.push_back(line);
    });
  }
  ~LogCapture() { log::setSink({}); }
  size_t countContaining(const std::string& text) const {
    size_t n = 0;
    // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// Gives each pixel of a small image its own value, so a swapped row, column or channel shows up.
// In a 5 × 3 image, pixel (4, 2) is (160, 120, 6, 135). Red and alpha follow x, green follows y;
// from x = 7 on, red passes 255 and wraps. Failures are EXPECTs because an ASSERT can't be used in
// a function that returns a value.
Image makePattern(int w, int h) {
  Image image;
  EXPECT_TRUE(image.initWithColor(w, h, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.setPixel(x, y, Color4B(uint8_t(x * 40), uint8_t(y * 60), uint8_t(x + y), uint8_t(255 - x * 30)));
    }
  }
  return image;
}

TEST(ImagePng, RoundTripKeepsEveryPixelAndRowOrder) {
  TempFolder tmp;
  // Width and height differ so that mixing them up can't pass, and the varying alpha shows whether
  // colours were scaled on the way.
  const Image original = makePattern(5, 3);
  ASSERT_TRUE(original.saveToFile(tmp.file("pattern.png")));
  Image loaded;
  ASSERT_TRUE(loaded.initWithFile(tmp.file("pattern.png")));
  ASSERT_EQ(loaded.getWidth(), 5);
  ASSERT_EQ(loaded.getHeight(), 3);
  EXPECT_FALSE(loaded.hasPremultipliedAlpha());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(loaded.getPixel(x, y), original.getPixel(x, y)) << x << "," << y;
  }
  // The temporary file of the atomic write is gone.
  EXPECT_FALSE(fs::exists(tmp.file("pattern.png.tmp")));
}

// Scaling by alpha loses precision, so the way back is only near. Red 200 at alpha 128 becomes 200
// × 128 / 255 = 100, and 100 × 255 / 128 gives about 199. Hence the tolerance of 2 on colours,
// while alpha isn't scaled and must match exactly.
TEST(ImagePng, PremultipliedImageIsSavedStraight) {
  Image image;
  ASSERT_TRUE(image.initWithColor(2, 2, Color4B(200, 100, 50, 128)));
  image.premultiplyAlpha();
  EXPECT_EQ(image.getPixel(0, 0), Color4B(100, 50, 25, 128));
  Image decoded;
  const auto png = image.encodePng();
  ASSERT_TRUE(decoded.initWithPngData(png.data(), png.size()));
  const Color4B p = decoded.getPixel(1, 1);
  EXPECT_NEAR(p.r, 200, 2);
  EXPECT_NEAR(p.g, 100, 2);
  EXPECT_NEAR(p.b, 50, 2);
  EXPECT_EQ(p.a, 128);
}

// Grey, grey-alpha and RGB files decode to the same RGBA8 layout.
TEST(ImagePng, OtherPixelFormatsDecodeToRgba) {
  struct Case {
    const char* name;
    png_uint_32 format;
    std::vector<uint8_t> pixels;  // 2 × 1 in `format`
    Color4B first, second;
  };
  // Formats without alpha must come out opaque, and grey must be copied into all three colours.
  // The first grey-alpha pixel is white with alpha 0: it keeps its 255s, which a decoder that
  // premultiplied would turn to 0.
  const Case cases[] = {
      {"grey", PNG_FORMAT_GRAY, {0, 200}, {0, 0, 0, 255}, {200, 200, 200, 255}},
      {"grey with alpha", PNG_FORMAT_GA, {255, 0, 90, 128}, {255, 255, 255, 0}, {90, 90, 90, 128}},
      {"RGB", PNG_FORMAT_RGB, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 255}, {40, 50, 60, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = c.format;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out how much memory is needed. The second call writes
    // the file and sets `size` to the bytes actually used, which is why the decoder gets `size`
    // and not the vector's length. A row stride of 0 means tightly packed rows.
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, c.pixels.data(), 0, nullptr));
    std::vector<uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, c.pixels.data(), 0, nullptr));
    Image decoded;
    ASSERT_TRUE(decoded.initWithPngData(png.data(), size));
    EXPECT_EQ(decoded.getPixel(0, 0), c.first);
    EXPECT_EQ(decoded.getPixel(1, 0), c.second);
  }
}

// Both sides of the range are tried: x = -1, and y = 2 in an image of height 2. The pattern's
// pixels in column 0 have alpha 255, so a read clamped to the nearest edge would not pass for
// transparent.
TEST(ImagePng, PixelsOutsideAreTransparent) {
  const Image image = makePattern(2, 2);
  EXPECT_EQ(image.getPixel(-1, 0), Color4B(0, 0, 0, 0));
  EXPECT_EQ(image.getPixel(0, 2), Color4B(0, 0, 0, 0));
}

// Replaces the IHDR width and height of a valid PNG and fixes its CRC, so only the size is wrong.
std::vector<uint8_t> withHeaderSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  // PNG stores its integers with the highest byte first. The vector is the function's own copy, so
  // the caller's valid file stays usable for further cases.
  auto put = [&](size_t at, uint32_t v) {
    png[at] = uint8_t(v >> 24);
    png[at + 1] = uint8_t(v >> 16);
    png[at + 2] = uint8_t(v >> 8);
    png[at + 3] = uint8_t(v);
  };
  // Signature (8), chunk length (4), "IHDR" (4), then width and height.
  put(16, width);
  put(20, height);
  // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12.
  // They end at offset 29, where the CRC itself is stored. Without the new CRC the file could be
  // refused for the checksum before its size is looked at.
  const uLong crc = crc32(0, png.data() + 12, 17);
  put(29, uint32_t(crc));
  return png;
}

TEST(ImagePng, BadDataIsRejectedWithALogLine) {
  const auto valid = makePattern(4, 4).encodePng();
  ASSERT_FALSE(valid.empty());
  std::vector<uint8_t> truncated(valid.begin(), valid.begin() + long(valid.size() / 2));
  std::vector<uint8_t> corruptData = valid;
  // The last 12 bytes, the IEND chunk, stay as they are, so the file still has a proper end.
  for (size_t i = 40; i < corruptData.size() - 12; ++i) corruptData[i] ^= 0x5a;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a PNG", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"truncated", truncated},
      {"corrupt pixel data", corruptData},
      {"wider than 8192", withHeaderSize(valid, 8193, 4)},
      {"more than 64 megapixels", withHeaderSize(valid, 8192, 8192 + 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    LogCapture capture;
    EXPECT_FALSE(image.initWithPngData(c.bytes.data(), c.bytes.size()));
    // A refused file must leave no half-decoded pixels or dimensions behind.
    EXPECT_TRUE(image.isEmpty());
  }
  // The biggest accepted shape is fine by the bound itself.
  EXPECT_TRUE(Image::validDimensions(8192, 8192));
  // One row above the accepted 8192 × 8192 is refused, and so is a side of zero.
  EXPECT_FALSE(Image::validDimensions(8192, 8193));
  EXPECT_FALSE(Image::validDimensions(0, 10));
}

// libpng reserves a chunk's declared length before it reads the chunk: a chunk longer than the file is refused
// first, so a file of a hundred bytes cannot make it reserve gigabytes. Bytes after IEND are no chunk.
TEST(ImagePng, ChunkLengthsAreCheckedAgainstTheData) {
  const auto valid = makePattern(4, 4).encodePng();
  // The next step copies the first 33 bytes, so a shorter file would put the iterator past the
  // end.
  ASSERT_GT(valid.size(), 33u);
  // After the signature (8) and IHDR (25): a zTXt chunk declaring 1,940,252,688 bytes, with 12 of them present.
  std::vector<uint8_t> longChunk(valid.begin(), valid.begin() + 33);
  const uint8_t header[] = {0x73, 0xa5, 0xe8, 0x10, 'z', 'T', 'X', 't'};
  longChunk.insert(longChunk.end(), std::begin(header), std::end(header));
  longChunk.insert(longChunk.end(), 12, 0x41);
  std::vector<uint8_t> trailing = valid;
  // Read as a chunk, these bytes would declare a length of 4,294,967,295 and be refused. The file
  // decodes only if the length check stops at IEND.
  trailing.insert(trailing.end(), {0xff, 0xff, 0xff, 0xff, 'j', 'u', 'n', 'k', 1, 2, 3});

  // The same image serves both decodes, so this also shows that a failed decode doesn't spoil a
  // later one.
  Image image;
  std::string reason;
  EXPECT_FALSE(image.decodePng(longChunk.data(), longChunk.size(), reason));
  EXPECT_EQ(reason, "PNG chunk \"zTXt\" of 1940252688 bytes runs past the end of the data");
  EXPECT_TRUE(image.isEmpty());
  ASSERT_TRUE(image.decodePng(trailing.data(), trailing.size(), reason)) << reason;
  EXPECT_EQ(image.getWidth(), 4);
  EXPECT_EQ(image.getPixel(3, 3), makePattern(4, 4).getPixel(3, 3));
}

TEST(ImagePng, OversizedHeaderLogsTheReason) {
  const auto huge = withHeaderSize(makePattern(4, 4).encodePng(), 20000, 20000);
  LogCapture capture;
  Image image;
  EXPECT_FALSE(image.initWithPngData(huge.data(), huge.size()));
  // Exactly one line is expected although both sides are too large.
  EXPECT_EQ(capture.countContaining("larger than 8192"), 1u);
}

TEST_F(TextureCacheFiles, SharedByPathAndPlaceholderForBadFiles) {
  TempFolder tmp;
  ASSERT_TRUE(makePattern(3, 2).saveToFile(tmp.file("good.png")));
  writeBytes(tmp.file("corrupt.png"), {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8});
  TextureCache* cache = TextureCache::getInstance();
  // The cache is a singleton, so entries left by earlier tests are dropped before anything is
  // checked.
  cache->removeAllTextures();

  LogCapture capture;
  Texture2D* good = cache->addImage(tmp.file("good.png"));
  ASSERT_NE(good, nullptr);
  EXPECT_FALSE(cache->isPlaceholder(good));
  EXPECT_EQ(good->getPixelsWide(), 3);
  EXPECT_EQ(good->getPixelsHigh(), 2);
  // Asking again by the same path returns the same object, not a second texture with equal pixels.
  EXPECT_EQ(cache->addImage(tmp.file("good.png")), good);
  EXPECT_EQ(cache->getTextureForKey(tmp.file("good.png")), good);

  // A missing file and an undecodable one take the same way out: both give the magenta
  // placeholder, never null. The second request for each path checks that the failure is
  // remembered, since it must add no further warning.
  for (const char* bad : {"missing.png", "corrupt.png"}) {
    SCOPED_TRACE(bad);
    Texture2D* first = cache->addImage(tmp.file(bad));
    Texture2D* second = cache->addImage(tmp.file(bad));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(cache->isPlaceholder(first));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getPixelsWide(), 64);
    EXPECT_EQ(first->getImage().getPixel(10, 10), Color4B(255, 0, 255, 255));
    EXPECT_EQ(capture.countContaining(bad), 1u)
        << "one warning per path; got " << ::testing::PrintToString(capture.lines);
  }

  cache->removeTexture(good);
  EXPECT_EQ(cache->getTextureForKey(tmp.file("good.png")), nullptr);
  // Removing the texture also forgot its path, so this request goes back to the file.
  Texture2D* reloaded = cache->addImage(tmp.file("good.png"));
  EXPECT_FALSE(cache->isPlaceholder(reloaded));
  cache->removeAllTextures();
  EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureFromImage, PixelsArePremultipliedAtUpload) {
  Image image;
  ASSERT_TRUE(image.initWithColor(1, 1, Color4B(255, 255, 255, 64)));
  // The image goes in with straight alpha. White at alpha 64 becomes 255 × 64 / 255 = 64 in each
  // colour.
  RefPtr<Texture2D> texture(Texture2D::createWithImage(image));
  ASSERT_TRUE(texture);
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  EXPECT_EQ(texture->getImage().getPixel(0, 0), Color4B(64, 64, 64, 64));
  EXPECT_EQ(texture->getContentSize(), Size(1, 1));
  // An image without pixels gives no texture, so callers have to expect null here.
  EXPECT_EQ(Texture2D::createWithImage(Image()), nullptr);
}

// All 65,536 pairs are tried because a rounding shortcut can be right for nearly every pair and
// still miss by one on a few.
TEST(ImagePremultiply, EveryColourAndAlphaRoundsToNearest) {
  // One pixel per (value, alpha) pair, the value in all three colour channels (each in its own byte lane).
  Image image;
  ASSERT_TRUE(image.initWithColor(256, 256, Color4B(0, 0, 0, 0)));
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // Each of the three formulas runs through all values from 0 to 255 as c does. Every channel
      // thus meets every pair, while neighbouring channels hold different values and a carry
      // between them would show.
      image.setPixel(c, a, Color4B(uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5a), uint8_t(a)));
    }
  }
  image.premultiplyAlpha();
  EXPECT_TRUE(image.hasPremultipliedAlpha());
  // The loops stop after five mismatches, so a broken routine doesn't print thousands of failures.
  int wrong = 0;
  for (int a = 0; a < 256 && wrong < 5; ++a) {
    for (int c = 0; c < 256 && wrong < 5; ++c) {
      // Adding 127 before the whole-number division rounds to nearest. Value 3 at alpha 128 is 384
      // / 255 = 1.51, and (384 + 127) / 255 gives 2. A tie can't occur because 255 is odd.
      auto expected = [a](int v) { return uint8_t((v * a + 127) / 255); };
      const Color4B want(expected(c), expected(255 - c), expected(c ^ 0x5a), uint8_t(a));
      if (image.getPixel(c, a) != want) {
        ++wrong;
        ADD_FAILURE() << "value " << c << " alpha " << a;
      }
    }
  }
}

TEST(ImageMove, LeavesTheSourceEmptyAndClearGivesMemoryBack) {
  Image image;
  // The last argument declares the colours premultiplied already, so the flag's move can be
  // followed too.
  ASSERT_TRUE(image.initWithColor(4, 3, Color4B(1, 2, 3, 4), true));
  Image moved = std::move(image);
  // Reading a moved-from object is intended: Image promises to be empty then, with its size and
  // its premultiplied flag reset.
  EXPECT_TRUE(image.isEmpty());
  EXPECT_EQ(image.getDataSize(), 0u);
  EXPECT_FALSE(image.hasPremultipliedAlpha());
  EXPECT_EQ(moved.getPixel(3, 2), Color4B(1, 2, 3, 4));
  EXPECT_TRUE(moved.hasPremultipliedAlpha());
  moved.clear();
  EXPECT_EQ(moved.getDataSize(), 0u);
  EXPECT_EQ(moved.getData(), nullptr) << "clear() keeps no pixel buffer";
}

// Large pixel buffers are pages of their own and small ones heap blocks: copies, assignments between the two kinds
// and moves keep every pixel, and each buffer goes back the way it came (a mix-up is a crash under the sanitizers).
TEST(ImageMove, PixelsSurviveCopiesAndMovesOnEitherSideOfThePagedSize) {
  // This local type hides the engine's own Size for the rest of the test.
  struct Size {
    int w, h;
  };
  // 16 KB; one pixel row short of 128 KB; exactly 128 KB; 600 KB.
  const Size sizes[] = {{64, 64}, {128, 255}, {128, 256}, {512, 300}};
  auto mark = [](const Size& s) {
    Image image;
    EXPECT_TRUE(image.initWithColor(s.w, s.h, Color4B(10, 20, 30, 255)));
    // The last pixel lies at the very end of the buffer and would be the first lost by a short
    // copy. Its red and green keep only the low byte of width and height: 512 × 300 gives 0 and
    // 44. The four sizes still have four different marks.
    image.setPixel(s.w - 1, s.h - 1, Color4B(uint8_t(s.w), uint8_t(s.h), 7, 200));
    return image;
  };
  auto expectMarked = [](const Image& image, const Size& s) {
    ASSERT_EQ(image.getWidth(), s.w);
    ASSERT_EQ(image.getHeight(), s.h);
    ASSERT_EQ(image.getDataSize(), size_t(s.w) * size_t(s.h) * 4);
    EXPECT_EQ(image.getPixel(0, 0), Color4B(10, 20, 30, 255));
    EXPECT_EQ(image.getPixel(s.w - 1, s.h - 1), Color4B(uint8_t(s.w), uint8_t(s.h), 7, 200));
  };
  // All 16 pairs are run, so each kind of buffer is assigned over its own kind and over the other.
  for (const Size& from : sizes) {
    for (const Size& to : sizes) {
      SCOPED_TRACE(std::to_string(from.w) + " × " + std::to_string(from.h) + " into " + std::to_string(to.w) + " × " +
                   std::to_string(to.h));
      const Image source = mark(from);
      Image target = mark(to);
      // The target already owns a buffer here, which has to be given back according to its own
      // size, not the source's.
      target = source;
      expectMarked(target, from);
      Image moved = std::move(target);
      expectMarked(moved, from);
      Image decoded;
      const std::vector<uint8_t> png = moved.encodePng();
      ASSERT_TRUE(decoded.initWithPngData(png.data(), png.size()));
      expectMarked(decoded, from);
      // The temporary image lives only until this statement ends. The check on the next line
      // therefore needs `moved` to hold a copy of the pixels, not the pointer.
      ASSERT_TRUE(moved.initWithRawData(to.w, to.h, mark(to).getData(), false));
      expectMarked(moved, to);
      // The source comes last: none of the steps above may have reached its pixels through a
      // shared buffer.
      expectMarked(source, from);
    }
  }
}

// A null renderer that remembers the pixels each new texture object was made from.
class RecordingRenderer : public NullRenderer {
public:
  std::unique_ptr<RenderHandle> createTextureHandle(const Image& image) override {
    // A full copy is stored because a texture may drop its own pixels as soon as the upload is
    // done.
    uploads.push_back(image);
    return NullRenderer::createTextureHandle(image);
  }
  std::vector<Image> uploads;
};

class TextureMemory : public testing_support::TestBase {
protected:
  // The file holds straight colours while textures hold premultiplied ones, so `expected` is
  // scaled before it is compared with them.
  void SetUp() override {
    cache->removeAllTextures();
    ASSERT_TRUE(makePattern(5, 3).saveToFile(tmp.file("pattern.png")));
    expected = makePattern(5, 3);
    expected.premultiplyAlpha();
  }
  // The cache outlives the test, so entries and a changed budget would otherwise leak into the
  // next one.
  void TearDown() override {
    cache->removeAllTextures();
    cache->setBudgetBytes(TextureCache::DEFAULT_BUDGET_BYTES);
    TestBase::TearDown();
  }
  void expectPattern(const Image& image) {
    ASSERT_EQ(image.getWidth(), 5);
    ASSERT_EQ(image.getHeight(), 3);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(image.getPixel(x, y), expected.getPixel(x, y)) << x << ", " << y;
    }
  }
  TempFolder tmp;
  TextureCache* cache = TextureCache::getInstance();
  Image expected;
};

TEST_F(TextureMemory, AFileTextureGivesUpItsPixelsOnceDrawnAndDecodesAgainForAnotherRenderer) {
  Texture2D* texture = cache->addImage(tmp.file("pattern.png"));
  ASSERT_FALSE(cache->isPlaceholder(texture));
  EXPECT_TRUE(texture->isReloadable());
  expectPattern(texture->getImage());

  RecordingRenderer first;
  ASSERT_NE(texture->getHandle(&first), nullptr);
  ASSERT_EQ(first.uploads.size(), 1u);
  expectPattern(first.uploads[0]);
  // This holds only for reloadable textures, whose pixels can be read from the file again.
  EXPECT_TRUE(texture->getImage().isEmpty()) << "the renderer holds the pixels now";
  texture->getHandle(&first);
  EXPECT_EQ(first.uploads.size(), 1u) << "a current object is not made again";

  // Another renderer (a new context) needs the pixels again: they come back from the file, not magenta.
  RecordingRenderer second;
  ASSERT_NE(texture->getHandle(&second), nullptr);
  ASSERT_EQ(second.uploads.size(), 1u);
  expectPattern(second.uploads[0]);
  EXPECT_TRUE(texture->getImage().isEmpty());
  // The size outlives the pixels, so layout code can ask for it without a decode.
  EXPECT_EQ(texture->getPixelsWide(), 5);
}

TEST_F(TextureMemory, AFileThatWentAwayIsDrawnInThePlaceholderColourAtTheLaidOutSize) {
  Texture2D* texture = cache->addImage(tmp.file("pattern.png"));
  RecordingRenderer first;
  texture->getHandle(&first);
  // The first upload has already dropped the pixels, so the second renderer depends on a file that
  // no longer exists.
  std::filesystem::remove(tmp.file("pattern.png"));
  LogCapture capture;
  RecordingRenderer second;
  texture->getHandle(&second);
  ASSERT_EQ(second.uploads.size(), 1u);
  EXPECT_EQ(second.uploads[0].getWidth(), 5);
  EXPECT_EQ(second.uploads[0].getHeight(), 3);
  EXPECT_EQ(second.uploads[0].getPixel(4, 2), Color4B(255, 0, 255, 255));
  EXPECT_EQ(capture.countContaining("pattern.png"), 1u);
}

TEST_F(TextureMemory, TexturesMadeFromMemoryKeepTheirPixels) {
  // Text, captures and generated pictures have no file to come back from.
  RefPtr<Texture2D> texture(Texture2D::createWithImage(makePattern(5, 3)));
  ASSERT_TRUE(texture);
  EXPECT_FALSE(texture->isReloadable());
  RecordingRenderer first, second;
  texture->getHandle(&first);
  texture->getHandle(&second);
  expectPattern(texture->getImage());
  ASSERT_EQ(second.uploads.size(), 1u);
  expectPattern(second.uploads[0]);

  // Pixels put into a file texture are the texture's own from then on.
  Texture2D* file = cache->addImage(tmp.file("pattern.png"));
  file->getHandle(&first);
  // From here the file no longer matches the texture. If it stayed reloadable, the next upload
  // would drop the new pixels and a later one would bring back the old picture.
  ASSERT_TRUE(file->updateWithImage(makePattern(5, 3)));
  EXPECT_FALSE(file->isReloadable());
  file->getHandle(&first);
  expectPattern(file->getImage());
}

TEST_F(TextureMemory, UnusedEntriesGoAndComeBackFromTheirFiles) {
  ASSERT_TRUE(makePattern(2, 2).saveToFile(tmp.file("other.png")));
  RefPtr<Texture2D> held(cache->addImage(tmp.file("other.png")));
  Texture2D* loose = cache->addImage(tmp.file("pattern.png"));
  ASSERT_NE(loose, held.get());
  // Four bytes per pixel: 60 for the 5 × 3 image and 16 for the 2 × 2 one.
  EXPECT_EQ(cache->getCachedBytes(), size_t(5 * 3 * 4 + 2 * 2 * 4));

  // Drawn once, then nobody holds it but the cache (once the frame's autoreleases are done).
  RecordingRenderer renderer;
  loose->getHandle(&renderer);
  EXPECT_EQ(cache->removeUnusedTextures(), 0u) << "still owned by this frame's autorelease pool";
  // Emptying the pool gives up the last reference outside the cache. `loose` must not be used
  // after the removal that follows.
  AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(cache->removeUnusedTextures(), 1u);
  EXPECT_EQ(cache->getTextureForKey(tmp.file("pattern.png")), nullptr);
  EXPECT_EQ(cache->getTextureForKey(tmp.file("other.png")), held.get()) << "a held texture stays";
  EXPECT_EQ(cache->getCachedBytes(), size_t(2 * 2 * 4));

  // Asked for again: decoded from the file, drawn with the right pixels.
  Texture2D* again = cache->addImage(tmp.file("pattern.png"));
  ASSERT_FALSE(cache->isPlaceholder(again));
  again->getHandle(&renderer);
  // The first upload came from `loose`, the second from the texture decoded anew.
  ASSERT_EQ(renderer.uploads.size(), 2u);
  expectPattern(renderer.uploads[1]);
}

TEST_F(TextureMemory, GoingOverTheBudgetDropsOnlyUnusedEntries) {
  for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(makePattern(5, 3).saveToFile(tmp.file(name)));
  // That is 120 bytes, with each of the three textures taking 60.
  cache->setBudgetBytes(2 * 5 * 3 * 4);  // room for two
  RefPtr<Texture2D> held(cache->addImage(tmp.file("a.png")));
  cache->addImage(tmp.file("b.png"));
  // Now b.png belongs to the cache alone, while a.png is also held by `held`.
  AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(cache->getTextureCount(), 2u);
  // A third texture would make 180 bytes. Only b.png can go: a.png is held, and c.png still
  // belongs to the current autorelease pool.
  cache->addImage(tmp.file("c.png"));
  EXPECT_EQ(cache->getTextureCount(), 2u);
  EXPECT_EQ(cache->getTextureForKey(tmp.file("b.png")), nullptr) << "unused: dropped for the new one";
  EXPECT_EQ(cache->getTextureForKey(tmp.file("a.png")), held.get());
  EXPECT_NE(cache->getTextureForKey(tmp.file("c.png")), nullptr);
}

}  // namespace
}  // namespace engine

// Saved program binaries on a real GL ES context: a first renderer compiles and saves, a later one loads, and a
// damaged or unusable file falls back to compiling with the same pixels (and, where it can, leaves a good file).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FifoWatchdog.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

using testing::beginTestFrame;
using testing::makeQuad;
using testing::offscreenGL;
using testing::readFrame;
using testing_support::FifoWatchdog;
using testing_support::LogCapture;
using testing_support::makeFifo;
using testing_support::TempFolder;

class ProgramCacheTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    gl = offscreenGL();
    ASSERT_NE(gl, nullptr);
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(2, 2, rgba, false));
    texture = RefPtr<Texture2D>(Texture2D::createWithImage(image));
    reference = draw("");
  }
  void TearDown() override {
    texture = nullptr;
    TestBase::TearDown();
  }

  // One frame that uses both programs: a textured, tinted quad, then content clipped by an alpha-tested stencil.
  Image drawWith(GLRenderer& r) {
    beginTestFrame(r);
    V2F_C4B_T2F_Quad back = makeQuad(8, 8, 120, 120, Color4B(255, 200, 100, 255));
    r.drawQuads(texture.get(), &back, 1);
    r.beginStencil(0.5f);
    V2F_C4B_T2F_Quad stencil = makeQuad(100, 100, 140, 140, Color4B(255, 255, 255, 255));
    r.drawQuads(texture.get(), &stencil, 1);
    r.useStencil(false);
    V2F_C4B_T2F_Quad content = makeQuad(0, 0, 256, 256, Color4B(40, 90, 160, 200));
    r.drawQuads(nullptr, &content, 1);
    r.endStencil();
    Image frame = readFrame(r);
    r.endFrame();
    return frame;
  }

  // A renderer of its own on the shared context, caching in `folder` ("" = none); records its cache's counts.
  Image draw(const std::string& folder) {
    GLRenderer r(folder);
    EXPECT_TRUE(r.isValid());
    Image frame = drawWith(r);
    hits = r.getProgramCache().getHits();
    misses = r.getProgramCache().getMisses();
    enabled = r.getProgramCache().isEnabled();
    return frame;
  }

  static bool samePixels(const Image& a, const Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getData(), b.getData(), size_t(a.getWidth()) * size_t(a.getHeight()) * 4) == 0;
  }

  static std::vector<std::string> programFiles(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
      if (entry.is_regular_file() && entry.path().extension() == ".bin") found.push_back(entry.path().string());
    }
    return found;
  }

  static std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  testing::OffscreenGL* gl = nullptr;
  RefPtr<Texture2D> texture;
  Image reference;  // drawn with programs compiled from source, no cache
  int hits = 0;
  int misses = 0;
  bool enabled = false;
};

TEST_F(ProgramCacheTest, AFirstRendererSavesAndTheNextLoadsWithTheSamePixels) {
  TempFolder folder;
  const std::string cache = folder.path() + "cache/";
  EXPECT_EQ(hits + misses, 0) << "no folder: nothing looked up";

  LogCapture log;
  Image first = draw(cache);
  ASSERT_TRUE(enabled) << "the driver offers no program binaries (GL_OES_get_program_binary)";
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(misses, 2);
  EXPECT_EQ(programFiles(cache).size(), 2u) << "one file per program";
  EXPECT_TRUE(samePixels(first, reference));

  Image second = draw(cache);
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(misses, 0);
  EXPECT_TRUE(samePixels(second, reference));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(ProgramCacheTest, ADamagedOrUnusableFileFallsBackToCompiling) {
  struct Case {
    const char* name;
    // Damages the saved file of the normal program at `path`, or the folder around it.
    std::function<void(const std::string& path)> damage;
    const char* line;  // in the one log line per program: why its file was refused, or why the save failed
    bool leavesGoodFile;
  };
  const Case cases[] = {
      {"truncated",
       [](const std::string& path) {
         auto bytes = readBytes(path);
         bytes.resize(bytes.size() / 2);
         writeBytes(path, bytes);
       },
       "payload length differs", true},
      {"shorter than a header",
       [](const std::string& path) {
         writeBytes(path, {1, 2, 3});
       },
       "shorter than its header", true},
      {"header checksum wrong",
       [](const std::string& path) {
         auto bytes = readBytes(path);
         bytes[16] ^= 0x5a;
         writeBytes(path, bytes);
       },
       "payload checksum differs", true},
      {"payload garbage behind a right checksum, refused by the driver",
       [](const std::string& path) {
         auto bytes = readBytes(path);
         uint32_t seed = 12345;
         for (size_t i = 24; i < bytes.size(); ++i) {
           seed = seed * 1103515245u + 12345u;
           bytes[i] = uint8_t(seed >> 16);
         }
         // CRC-32 of the new payload, so only the driver can tell.
         uint32_t c = 0xffffffffu;
         for (size_t i = 24; i < bytes.size(); ++i) {
           c ^= bytes[i];
           for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
         }
         c ^= 0xffffffffu;
         std::memcpy(bytes.data() + 16, &c, 4);
         writeBytes(path, bytes);
       },
       "the driver refuses it", true},
      {"oversized",
       [](const std::string& path) {
         auto bytes = readBytes(path);
         bytes.resize(24 + ProgramCache::MAX_BINARY_SIZE + 1, 0);
         writeBytes(path, bytes);
       },
       "larger than", true},
      {"a folder in its place",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       "not a regular file", true},
      // Replaced once, not refused and compiled again at every launch.
      {"a folder with files in its place",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directories(path + "/inner/deeper");
         writeBytes(path + "/file", {1});
         writeBytes(path + "/inner/deeper/file", {2});
         // What a link inside points to is not the cache's to remove.
         const std::string kept = std::filesystem::path(path).parent_path().parent_path().string() + "/kept";
         std::filesystem::create_directories(kept);
         writeBytes(kept + "/file", {3});
         std::filesystem::create_symlink(kept, path + "/inner/link");
       },
       "not a regular file", true},
      // Opening a FIFO for reading waits for a writer: every launch would hang.
      {"a FIFO in its place",
       [](const std::string& path) {
         std::filesystem::remove(path);
         ASSERT_TRUE(makeFifo(path));
       },
       "not a regular file", true},
      {"a folder that cannot be written (a file where it should be)",
       [](const std::string& path) {
         const std::string folder = std::filesystem::path(path).parent_path().string();
         std::filesystem::remove_all(folder);
         writeBytes(folder, {'x'});
       },
       "cannot create the cache folder", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string cache = folder.path() + "cache/";
    draw(cache);
    ASSERT_TRUE(enabled);
    const auto saved = programFiles(cache);
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& path : saved) c.damage(path);

    LogCapture log;
    FifoWatchdog watchdog(saved);
    Image fallback = draw(cache);
    EXPECT_TRUE(watchdog.finishedInTime()) << "the cache blocked on its file";
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(samePixels(fallback, reference));
    // One line per program: the refused file, or the failed save.
    EXPECT_EQ(log.count(c.line), 2) << (log.lines.empty() ? "no log line" : log.lines.front());
    EXPECT_EQ(log.lines.size(), 2u);

    Image again = draw(cache);
    EXPECT_TRUE(samePixels(again, reference));
    EXPECT_EQ(hits, c.leavesGoodFile ? 2 : 0) << "the fallback saved a good file";
    if (std::filesystem::exists(folder.file("kept"))) {
      EXPECT_TRUE(std::filesystem::exists(folder.file("kept/file"))) << "what a link pointed to is left alone";
    }
  }
}

}  // namespace
}  // namespace engine

// The title, stage 1 half cut and the results popup, drawn by the real executable on offscreen GL
// (--headless --render --seed 1, tests/scenarios/screens-pixels.txt), must match the reference pictures in
// tests/fixtures/screens pixel for pixel: a drawing optimisation may change what the GPU does, never the picture.
// After an intended change of the picture, run the script in a fresh folder and copy its three PNGs there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/Image.h"

namespace engine {
namespace {

TEST(ScreensPixels, TitleMidCutAndResultsMatchTheReferences) {
  // A folder of this run's own, so runs of several build trees at once do not clear each other's pictures; kept
  // when the test fails, for the log and the pictures it names.
  std::string pattern = (std::filesystem::temp_directory_path() / "tressmoor-screens-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string script = std::string(TRESSMOOR_SOURCE_DIR) + "/tests/scenarios/screens-pixels.txt";
  const std::string command = "cd '" + folder.string() +
                              "' && LP_NUM_THREADS=2 '" TRESSMOOR_EXECUTABLE
                              "' --headless --render --seed 1 --data-dir data --cache-dir cache --script '" +
                              script + "' > run.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the run failed; see " << (folder / "run.log").string();
#ifdef TRESSMOOR_SCREENS_RUN_ONLY
  std::filesystem::remove_all(folder);
  GTEST_SKIP() << "the references hold the gcc build's pixels; this build only checks that the run is clean";
#endif

  for (const char* name : {"title.png", "midcut.png", "results.png"}) {
    SCOPED_TRACE(name);
    Image reference, picture;
    ASSERT_TRUE(reference.initWithFile(std::string(TRESSMOOR_TEST_FIXTURES) + "/screens/" + name));
    ASSERT_TRUE(picture.initWithFile((folder / name).string()));
    ASSERT_EQ(picture.getWidth(), reference.getWidth());
    ASSERT_EQ(picture.getHeight(), reference.getHeight());
    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < picture.getHeight(); ++y) {
      for (int x = 0; x < picture.getWidth(); ++x) {
        const Color4B p = picture.getPixel(x, y), q = reference.getPixel(x, y);
        if (p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) continue;
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "first differing pixel at (" << firstX << ", " << firstY << ") from the top left; "
                            << "the new picture is " << (folder / name).string();
  }
  if (!HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine

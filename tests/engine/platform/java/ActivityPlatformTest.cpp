// The activity platform's pieces without a JVM: packaged assets read through an asset source instead of a folder,
// and touches from surface pixels to design points.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/java/activity/ActivityView.h"
#include "engine/scene/Director.h"
#include "engine/storage/AssetSource.h"
#include "engine/storage/FileUtils.h"

namespace {

// A package in memory.
class MemorySource : public engine::AssetSource {
public:
  explicit MemorySource(std::map<std::string, std::string> files) : _files(std::move(files)) {}
  bool exists(const std::string& name) override { return _files.count(name) > 0; }
  // Returns false and leaves out untouched for an unknown name or a file over maxSize; nothing is
  // cut to fit. An empty file gives true, which keeps it apart from a missing one.
  bool read(const std::string& name, size_t maxSize, std::vector<uint8_t>* out) override {
    auto found = _files.find(name);
    if (found == _files.end() || found->second.size() > maxSize) return false;
    out->assign(found->second.begin(), found->second.end());
    return true;
  }

private:
  // Keys are relative to the package, as in config/game_config.json, so a caller has to take
  // /android_asset/ off a full path before asking.
  std::map<std::string, std::string> _files;
};

class AssetSourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto source = std::make_unique<MemorySource>(std::map<std::string, std::string>{
        {"config/game_config.json", "{\"a\":1}"}, {"images/main/title.png", "PNG"}, {"sounds/x.mp3", ""}});
    engine::FileUtils::getInstance()->setAssetSource(std::move(source));
  }
  // FileUtils is one shared instance, so it is destroyed here; otherwise the source would stay for
  // tests that follow in this process.
  void TearDown() override { engine::FileUtils::destroyInstance(); }
};

}  // namespace

TEST_F(AssetSourceTest, AssetNamesResolveReadAndRefuseThroughTheSource) {
  struct Case {
    const char* name;
    std::string fullPath;  // fullPathForFilename
    bool exists;           // isFileExist, by name and by full path
    std::string data;      // getStringFromFile
  };
  // sounds/x.mp3 is an empty file, so its data equals that of a missing one and existence has to
  // tell them apart. The ../ row ends in a name the source holds, yet must be refused.
  const Case cases[] = {
      {"config/game_config.json", "/android_asset/config/game_config.json", true, "{\"a\":1}"},
      {"images/main/title.png", "/android_asset/images/main/title.png", true, "PNG"},
      {"sounds/x.mp3", "/android_asset/sounds/x.mp3", true, ""},
      {"images/missing.png", "", false, ""},
      {"../config/game_config.json", "", false, ""},
      {"/etc/passwd", "", true, ""},  // an absolute path is the file system's, never the package's
  };
  engine::FileUtils* files = engine::FileUtils::getInstance();
  EXPECT_EQ(files->getAssetsRoot(), "/android_asset/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files->isFileExist(c.name), c.exists);
    if (!c.fullPath.empty()) {
      EXPECT_EQ(files->isFileExist(c.fullPath), c.exists);
    }
    // For the absolute path neither the resolved path nor the contents are checked, as the
    // contents depend on the machine.
    if (c.name[0] != '/') {
      EXPECT_EQ(files->fullPathForFilename(c.name), c.fullPath);
      EXPECT_EQ(files->getStringFromFile(c.name), c.data);
    }
  }
  // A name climbing out of the package by its full path is refused before the source is asked.
  EXPECT_FALSE(files->isFileExist("/android_asset/../config/game_config.json"));
  EXPECT_TRUE(files->getDataFromFile("/android_asset/../config/game_config.json").empty());
}

TEST_F(AssetSourceTest, SettingAFolderDropsTheSource) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setAssetsRoot(TRESSMOOR_SOURCE_DIR "/assets");
  EXPECT_EQ(files->getAssetSource(), nullptr);
  EXPECT_TRUE(files->isFileExist("config/game_config.json"));
  // The title is in the source set by SetUp but not in this folder, so the empty result shows that
  // the old source is no longer asked.
  EXPECT_EQ(files->fullPathForFilename("images/main/title.png"), "");
}

TEST(ActivityView, SurfacePixelsBecomeDesignPoints) {
  struct Case {
    const char* name;
    float width, height;
    float designWidth, designHeight;
    engine::ResolutionPolicy policy;
    float x, y;              // surface pixels, top-left origin
    float designX, designY;  // design points, bottom-left origin
  };
  // The expected points come from flipping y and dividing by the scale. The phone's scale is 540 /
  // 720 = 0.75, so its centre gives x 270 / 0.75 = 360 and y (960 - 480) / 0.75 = 640. The
  // tablet's is 1.6 both ways: y (2048 - 512) / 1.6 = 960.
  const Case cases[] = {
      {"phone top left", 540, 960, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH, 0, 0, 0, 1280},
      {"phone bottom right", 540, 960, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH, 540, 960, 720, 0},
      {"phone centre", 540, 960, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH, 270, 480, 360, 640},
      // A taller phone: the width stays 720, the visible height grows to 1560.
      {"tall phone top", 1080, 2340, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH, 1080, 0, 720, 1560},
      {"tablet stretched", 1536, 2048, 960, 1280, engine::ResolutionPolicy::EXACT_FIT, 768, 512, 480, 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RefPtr<engine::java::activity::ActivityView> view(
        engine::java::activity::ActivityView::create("test", int(c.width), int(c.height)));
    ASSERT_TRUE(view);
    // Has to come before surfaceToDesign(), whose result depends on the design size and policy.
    view->setDesignResolutionSize(c.designWidth, c.designHeight, c.policy);
    const engine::Vec2 point = view->surfaceToDesign(c.x, c.y);
    EXPECT_NEAR(point.x, c.designX, 0.01f);
    EXPECT_NEAR(point.y, c.designY, 0.01f);
  }
  // Empties the pool while the director may still exist, then removes the director so that later
  // tests begin without it.
  engine::AutoreleasePool::getInstance()->clear();
  engine::Director::destroyInstance();
}

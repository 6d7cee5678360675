// `--headless --render`: the offscreen GL view made through the view factory (at once, or opening on a thread of
// its own from the factory's installation on), a scripted run, and the `screenshot FILE` command writing the
// picture at design resolution.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "LogCapture.h"
#include "TestBase.h"
#include "engine/platform/Application.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/offscreen/GLViewOffscreen.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A scene with a red lower half on a 72 × 128 design (fixed width) over a 108 × 192 frame.
class PictureApp : public Application {
public:
  bool applicationDidFinishLaunching() override { return show(GLView::create("Tressmoor")); }
  static bool show(GLView* view) {
    if (!view) return false;
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(72, 128, ResolutionPolicy::FIXED_WIDTH);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 72, 64));
    director->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

class OffscreenViewTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    ::setenv("LP_NUM_THREADS", "2", 0);
    folder = fs::temp_directory_path() / ("tressmoor-shot-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    GLViewOffscreen::install(108, 192);
  }
  void TearDown() override {
    TestBase::TearDown();
    GLView::setFactory({});
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
};

TEST_F(OffscreenViewTest, ScreenshotIsTheFrameAtDesignResolution) {
  PictureApp app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  ASSERT_NE(Director::getInstance()->getRenderer(), nullptr);
  EXPECT_STREQ(Director::getInstance()->getRenderer()->getName(), "gl");

  const std::string shot = (folder / "shot.png").string();
  std::ostringstream out, err;
  HeadlessDriver driver(&app, out, err);
  const int status = driver.run("frames 1\nscreenshot " + shot + "\n", "shot.txt");
  ASSERT_EQ(status, HeadlessDriver::EXIT_OK) << err.str();

  Image image;
  ASSERT_TRUE(image.initWithFile(shot));
  EXPECT_EQ(image.getWidth(), 72);
  EXPECT_EQ(image.getHeight(), 128);
  EXPECT_EQ(image.getPixel(36, 100), Color4B(255, 0, 0, 255));  // lower half (row 0 is the top)
  EXPECT_EQ(image.getPixel(36, 20).a, 0);
  // The frame itself was drawn as well (the first frame of a surface is drawn whole): its draw calls are counted.
  EXPECT_GE(Director::getInstance()->getRenderer()->getFrameStats().drawCalls, 1u);
}

// The launcher's way: the surface opens on its own thread during the launch, and the frames draw once it is
// handed over.
TEST_F(OffscreenViewTest, ASurfaceOpenedInTheBackgroundDrawsOnceFinished) {
  GLViewOffscreen::install(108, 192, true);
  PictureApp app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  auto* view = dynamic_cast<GLViewOffscreen*>(Director::getInstance()->getOpenGLView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getFrameSize().width, 108);
  EXPECT_STREQ(Director::getInstance()->getRenderer()->getName(), "null") << "handed over before it was waited for";
  view->finishOpening();
  EXPECT_STREQ(Director::getInstance()->getRenderer()->getName(), "gl");
  view->finishOpening();  // a second wait changes nothing

  const std::string shot = (folder / "background.png").string();
  std::ostringstream out, err;
  HeadlessDriver driver(&app, out, err);
  ASSERT_EQ(driver.run("frames 1\nscreenshot " + shot + "\n", "shot.txt"), HeadlessDriver::EXIT_OK) << err.str();
  Image image;
  ASSERT_TRUE(image.initWithFile(shot));
  EXPECT_EQ(image.getPixel(36, 100), Color4B(255, 0, 0, 255));
  EXPECT_EQ(image.getPixel(36, 20).a, 0);
}

// The first view takes the surface that began opening when the factory was installed; a later one opens its own.
TEST_F(OffscreenViewTest, OnlyTheFirstViewTakesTheSurfaceOpenedAtInstallation) {
  GLViewOffscreen::install(108, 192, true);
  auto* first = dynamic_cast<GLViewOffscreen*>(GLView::create("first"));
  auto* second = dynamic_cast<GLViewOffscreen*>(GLView::create("second"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->getFrameSize().height, 192);
  second->finishOpening();
  EXPECT_STREQ(Director::getInstance()->getRenderer()->getName(), "gl");
}

// A surface that no view took is waited for and closed with the factory that held it, and the next one opens.
TEST_F(OffscreenViewTest, ASurfaceNoViewTookClosesWithItsFactory) {
  GLViewOffscreen::install(108, 192, true);
  GLViewOffscreen::install(108, 192, true);
  GLView::setFactory({});
  GLViewOffscreen::install(108, 192, true);
  PictureApp app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  auto* view = dynamic_cast<GLViewOffscreen*>(Director::getInstance()->getOpenGLView());
  ASSERT_NE(view, nullptr);
  view->finishOpening();
  EXPECT_STREQ(Director::getInstance()->getRenderer()->getName(), "gl");
}

// No surface of that size can be had: the run still goes, with nothing drawn, and the log says why.
TEST_F(OffscreenViewTest, ASurfaceThatCannotOpenLeavesARunThatDrawsNothing) {
  testing_support::LogCapture log;
  GLViewOffscreen::install(1 << 20, 192, true);
  auto* view = dynamic_cast<GLViewOffscreen*>(GLView::create("Tressmoor"));
  ASSERT_NE(view, nullptr) << "the view opens in the background; what fails there comes out when it is waited for";
  view->finishOpening();
  EXPECT_EQ(log.count("larger than the driver's largest surface"), 1);
  EXPECT_EQ(log.count("no surface could be opened; nothing is drawn"), 1);
  ASSERT_TRUE(PictureApp::show(view));
  EXPECT_STREQ(Director::getInstance()->getRenderer()->getName(), "null");

  PictureApp app;
  std::ostringstream out, err;
  HeadlessDriver driver(&app, out, err);
  EXPECT_EQ(driver.run("frames 2\n", "nothing.txt"), HeadlessDriver::EXIT_OK) << err.str();
  // A picture of a run that draws nothing would be an empty file passed off as a screenshot.
  const std::string shot = (folder / "nothing.png").string();
  EXPECT_EQ(driver.run("screenshot " + shot + "\n", "shot.txt"), HeadlessDriver::EXIT_FAILED);
  EXPECT_NE(err.str().find("nothing is drawn"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(OffscreenViewTest, ScreenshotWithoutAFileFailsTheRun) {
  PictureApp app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  std::ostringstream out, err;
  HeadlessDriver driver(&app, out, err);
  EXPECT_EQ(driver.run("screenshot\n", "bad.txt"), HeadlessDriver::EXIT_FAILED);
  EXPECT_NE(err.str().find("screenshot"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace engine

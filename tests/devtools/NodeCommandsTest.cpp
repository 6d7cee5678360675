// The driver's commands on one node of the running scene, found by its tag path: hidden, shown and moved, and
// every path or argument they cannot use refused with a line that says why.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "devtools/NodeCommands.h"
#include "engine/NodeTestSupport.h"
#include "engine/platform/headless/HeadlessDriver.h"

namespace {

// Runs node commands against a small tree and checks their effect on visibility and position, or
// the error they print. The running scene holds a node tagged 10, which holds one tagged 11 at
// (40, 50), so the path 10/11 names the inner node, counted from the scene's children. Each test
// gets a new tree and driver, and run() empties err so that only the latest script's messages are
// compared.
class NodeCommandsTest : public engine::testing::SceneFixture {
protected:
  void SetUp() override {
    SceneFixture::SetUp();
    registerNodeCommands();
    parent = engine::Node::create();
    parent->setTag(10);
    scene->addChild(parent);
    child = engine::Node::create();
    child->setTag(11);
    child->setPosition(40, 50);
    parent->addChild(child);
    driver = std::make_unique<engine::HeadlessDriver>(nullptr, out, err);
  }
  void TearDown() override {
    driver.reset();
    SceneFixture::TearDown();
  }
  int run(const std::string& script) {
    err.str("");
    return driver->run(script, "s.txt");
  }

  engine::Node* parent = nullptr;
  engine::Node* child = nullptr;
  std::ostringstream out, err;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

TEST_F(NodeCommandsTest, HideShowAndNudgeTheNodeAtThePath) {
  ASSERT_EQ(run("hide 10/11"), engine::HeadlessDriver::EXIT_OK) << err.str();
  EXPECT_FALSE(child->isVisible());
  EXPECT_TRUE(parent->isVisible()) << "only the node at the end of the path";
  // isVisible tells a node's own flag: the child reads as visible although its parent is hidden by
  // the next command.
  ASSERT_EQ(run("show 10/11\nhide 10"), engine::HeadlessDriver::EXIT_OK) << err.str();
  EXPECT_TRUE(child->isVisible());
  EXPECT_FALSE(parent->isVisible());
  // Offsets add to the current position: (40, 50) becomes (45, 46.5), then (46, 46.5).
  ASSERT_EQ(run("nudge 10/11 5 -3.5\nnudge 10/11 1 0"), engine::HeadlessDriver::EXIT_OK) << err.str();
  EXPECT_EQ(child->getPosition(), engine::Vec2(46, 46.5f));
  EXPECT_EQ(driver->getFrame(), 0) << "the commands take no time";
}

TEST_F(NodeCommandsTest, PathsAndArgumentsItCannotUseAreRefused) {
  struct Case {
    const char* script;
    const char* message;
  };
  // A failed lookup names the first tag not found, followed by the whole path. An empty part at
  // either end makes the path malformed. 1e9 is a number, yet nudge refuses it as out of range.
  // Some messages are only the beginning of the text, since the check looks for a substring.
  const Case cases[] = {
      {"hide 12", "s.txt:1: hide failed: no node tagged 12 at '12'"},
      {"hide 10/12", "s.txt:1: hide failed: no node tagged 12 at '10/12'"},
      {"show 10/11/1", "s.txt:1: show failed: no node tagged 1 at '10/11/1'"},
      {"hide ten", "s.txt:1: hide failed: 'ten' is not a path of tags (whole numbers separated by '/')"},
      {"hide 10/", "s.txt:1: hide failed: '10/' is not a path of tags"},
      {"hide /10", "s.txt:1: hide failed: '/10' is not a path of tags"},
      {"hide 10.5", "s.txt:1: hide failed: '10.5' is not a path of tags"},
      {"hide 10 11", "s.txt:1: hide failed: usage: hide PATH"},
      {"nudge 10/11 1", "s.txt:1: nudge failed: usage: nudge PATH DX DY"},
      {"nudge 10/11 left 1", "s.txt:1: nudge failed: usage: nudge PATH DX DY"},
      {"nudge 10/11 1e9 0", "s.txt:1: nudge failed: usage: nudge PATH DX DY"},
      {"nudge 10/11 nan 0", "s.txt:1: nudge failed: usage: nudge PATH DX DY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), engine::HeadlessDriver::EXIT_FAILED);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  // All the refused scripts ran on this one tree, so a command that acted before it failed would
  // show here.
  EXPECT_TRUE(child->isVisible());
  EXPECT_EQ(child->getPosition(), engine::Vec2(40, 50));
}

}  // namespace

/*
 * Checks the driver that plays a text script against an application without a window, and the
 * application's device services. For the script tests the fixture builds a driver around a
 * recording application and launches it. The script queues input and advances frames, the
 * application's listeners note each callback with the driver's frame number, and the tests compare
 * these notes, the exit status and the captured output and error text. A driver keeps its frame
 * count from one run to the next, so table tests reset the fixture for each row. The service tests
 * work on process-wide state and put it back afterwards.
 */
#include "engine/platform/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "TestBase.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/headless/GLViewHeadless.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using engine::Director;
using engine::HeadlessDriver;

namespace {

// The application is built before the driver, which needs its address, so the callbacks find the
// driver through this pointer. They use it unchecked: it must be set before the application
// launches or a script runs.
HeadlessDriver* s_driver = nullptr;

// An application whose scene records every touch and key with the script frame it arrived in.
class RecordingApp : public engine::Application {
public:
  bool applicationDidFinishLaunching() override {
    auto* scene = engine::Scene::create();
    // The dump reports this name in its scene field.
    scene->setName("RecordingScene");
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
      record("began", t);
      // Claims the touch; otherwise no moved or ended would be recorded.
      return true;
    };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { record("moved", t); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { record("ended", t); };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode, engine::Event*) { recordKey("key down"); };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode, engine::Event*) { recordKey("key up"); };
    Director* director = Director::getInstance();
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    director->runWithScene(scene);
    return true;
  }
  // Like the game: the frame loop stops in the background.
  void applicationDidEnterBackground() override {
    // The number is the driver's frame, which goes on counting while the director stands still.
    events.push_back("background@" + std::to_string(s_driver->getFrame()));
    Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    events.push_back("foreground@" + std::to_string(s_driver->getFrame()));
    Director::getInstance()->startAnimation();
  }

  std::vector<std::string> events;

private:
  // Writes for example "began 0 10,20@1": the callback, the finger, the position and the frame.
  // Whole coordinates print without decimals, which keeps the expected strings short.
  void record(const char* what, engine::Touch* t) {
    std::ostringstream line;
    line << what << " " << t->getId() << " " << t->getLocation().x << "," << t->getLocation().y << "@"
         << s_driver->getFrame();
    events.push_back(line.str());
  }
  void recordKey(const char* what) { events.push_back(std::string(what) + "@" + std::to_string(s_driver->getFrame())); }
};

class HeadlessDriverTest : public testing_support::TestBase {
protected:
  // The driver exists and is published before the launch, so anything the application records from
  // then on can read a frame number.
  void SetUp() override {
    driver = std::make_unique<HeadlessDriver>(&app, out, err);
    s_driver = driver.get();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
  }
  // The pointer is cleared before the driver is destroyed, and the driver goes before the base
  // class tears down the rest.
  void TearDown() override {
    s_driver = nullptr;
    driver.reset();
    TestBase::TearDown();
  }
  // The second argument is the name that starts error messages, as in "s.txt:3: ...".
  int run(const std::string& script) { return driver->run(script, "s.txt"); }
  // A fresh Director, driver, recording and output, for the next row of a table.
  void reset() {
    // The application object is a member and survives, so its notes are cleared by hand. SetUp
    // comes last because it launches the application again and needs the old state gone.
    TearDown();
    app.events.clear();
    out.str("");
    err.str("");
    SetUp();
  }

  RecordingApp app;
  std::ostringstream out, err;
  std::unique_ptr<HeadlessDriver> driver;
};

using Events = std::vector<std::string>;

TEST_F(HeadlessDriverTest, InputArrivesDuringTheNextFrame) {
  struct Case {
    const char* script;
    Events events;
  };
  // Input waits for the next frame, so a press with no frame after it never arrives. A tap uses
  // two frames, one for the press and one for the release. A drag of 0.05 s is three frames at 60
  // per second, moving (20, 10) each time, with the release one frame later. In the last row 2
  // frames and 0.1 s make 8, so the tap begins in frame 9.
  const Case cases[] = {
      {"press 10 20\nframes 1\nmove 30 40\nrelease\nframes 2",
       {"began 0 10,20@1", "moved 0 30,40@2", "ended 0 30,40@2"}},
      {"press 10 20", {}},
      {"tap 5 6", {"began 0 5,6@1", "ended 0 5,6@2"}},
      {"drag 0 0 60 30 0.05",
       {"began 0 0,0@1", "moved 0 20,10@2", "moved 0 40,20@3", "moved 0 60,30@4", "ended 0 60,30@5"}},
      {"key back", {"key down@1", "key up@2"}},
      {"frames 2\nwait 0.1\ntap 1 1", {"began 0 1,1@9", "ended 0 1,1@10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    reset();
    EXPECT_EQ(run(c.script), 0) << err.str();
    EXPECT_EQ(app.events, c.events);
  }
}

// The script clock runs on at 60 frames per second: 2 frames, 60 for the wait and 2 for the tap
// make 64, while the director stays at 2. One frame in the foreground then gives 65 and 3.
TEST_F(HeadlessDriverTest, BackgroundStopsFramesButNotTheScriptClock) {
  const char* script =
      "frames 2\n"
      "background\n"
      "wait 1\n"
      "tap 5 5\n"
      "expect loop == stopped\n"
      "expect frame == 64\n"
      "expect directorFrames == 2\n"
      "foreground\n"
      "frames 1\n"
      "expect loop == running\n"
      "expect directorFrames == 3\n"
      "dump\n";
  ASSERT_EQ(run(script), 0) << err.str();
  // The tap queued in the background arrives with the first frame after it.
  EXPECT_EQ(app.events, (Events{"background@2", "foreground@64", "began 0 5,5@65", "ended 0 5,5@65"}));
  rapidjson::Document dump;
  dump.Parse(out.str().c_str());
  ASSERT_FALSE(dump.HasParseError()) << out.str();
  EXPECT_EQ(dump["frame"].GetInt(), 65);
  EXPECT_DOUBLE_EQ(dump["time"].GetDouble(), 65.0 / 60.0);
  EXPECT_STREQ(dump["scene"].GetString(), "RecordingScene");
  EXPECT_STREQ(dump["loop"].GetString(), "running");
}

TEST_F(HeadlessDriverTest, FailedExpectStopsWithStatusOneAndNamesTheLine) {
  EXPECT_EQ(run("frames 2\n# check\nexpect frame == 5\ndump\n"), HeadlessDriver::EXIT_FAILED);
  EXPECT_EQ(err.str(), "s.txt:3: expect frame == 5 failed: expected == 5, actual 2\n");
  EXPECT_EQ(out.str(), "") << "nothing after the failure runs";
}

TEST_F(HeadlessDriverTest, ExpectValuesReadFieldsWhenTheLineRuns) {
  EXPECT_EQ(run("frames 2\nexpect frame == @directorFrames\nexpect time == @sceneTime\nexpect loop == @loop\n"), 0)
      << err.str();
  // The driver already stands at frame 2, so three more give 5, and @directorFrames+1 is 6.
  EXPECT_EQ(run("frames 3\nexpect frame == @directorFrames+1\n"), HeadlessDriver::EXIT_FAILED);
  EXPECT_EQ(err.str(), "s.txt:2: expect frame == @directorFrames+1 failed: expected == 6, actual 5\n");
  reset();
  // Whether a field exists shows only when the line runs, so this is a failed script, not a
  // malformed one.
  EXPECT_EQ(run("expect frame == @nothing.here\n"), HeadlessDriver::EXIT_FAILED);
  EXPECT_EQ(err.str(), "s.txt:1: '@nothing.here': the dump has no field nothing.here\n");
}

// The whole script is checked before it starts, including which fingers are down at each line. The
// frame limit is the largest 32-bit int, 2147483647; divided by 60 it gives the longest wait,
// 35791394 s. A drag of 4e7 s would need 2.4 billion frames. 1e39 is refused because a float ends
// near 3.4e38.
TEST_F(HeadlessDriverTest, BadScriptsStopWithStatusTwoBeforeAnyFrame) {
  const std::pair<const char*, const char*> cases[] = {
      {"frames 3\nfly 1 2\n", "s.txt:2: unknown command 'fly'"},
      {"frames 3\ntap 1\n", "s.txt:2: expected: tap X Y"},
      {"move 1 2\n", "s.txt:1: finger 0 is not down (press it first)"},
      {"release 2\n", "s.txt:1: finger 2 is not down"},
      {"press 1 2\npress 3 4\n", "s.txt:2: finger 0 is already down"},
      {"press 1 2 1.5\n", "s.txt:1: a finger is a whole number from 0 to 9"},
      {"frames 2.5\n", "s.txt:1: frames needs a whole number >= 0"},
      {"wait -1\n", "s.txt:1: wait needs a time of 0 or more seconds"},
      {"frames 1e20\n", "s.txt:1: frames: 1e20 is too many (at most 2147483647)"},
      {"frames 2147483648\n", "s.txt:1: frames: 2147483648 is too many"},
      {"wait 1e300\n", "s.txt:1: wait: 1e+300 s is too long (at most 35791394 s)"},
      {"drag 0 0 1 1 4e7\n", "s.txt:1: drag: 40000000 s is too long"},
      {"press 1e39 0\n", "s.txt:1: '1e39' is out of range for a coordinate"},
      {"drag 0 0 -1e300 1 1\n", "s.txt:1: '-1e300' is out of range for a coordinate"},
  };
  for (const auto& [script, message] : cases) {
    SCOPED_TRACE(script);
    reset();
    EXPECT_EQ(run(script), HeadlessDriver::EXIT_MALFORMED);
    // Only the start is compared, because some messages go on after the part given in the table.
    EXPECT_EQ(err.str().substr(0, std::string(message).size()), message) << err.str();
  }
  reset();
  // The first line is valid by itself, yet it must not run, as the second is unknown.
  run("frames 3\nfly\n");
  EXPECT_EQ(driver->getFrame(), 0) << "a malformed script runs no frame";
}

TEST_F(HeadlessDriverTest, FieldArgumentsReadTheStateWhenTheLineRuns) {
  // The value changes with the frame, so it shows when a field was read. At frame 3 x is 30, and
  // the press lands at 30,35 in frame 4. At frame 5 it is 50, and the move goes to 49 in frame 6.
  HeadlessDriver::addDumpProvider([](rapidjson::Value& object, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value target(rapidjson::kObjectType);
    target.AddMember("x", static_cast<int>(s_driver->getFrame()) * 10, a);
    object.AddMember("target", target, a);
  });
  ASSERT_EQ(run("frames 3\npress @target.x @target.x+5\nframes 2\nmove @target.x-1 7\nframes 1\n"), 0) << err.str();
  EXPECT_EQ(app.events, (Events{"began 0 30,35@4", "moved 0 49,7@6"}));
  EXPECT_EQ(run("press @target.y 1\n"), HeadlessDriver::EXIT_FAILED);
  EXPECT_NE(err.str().find("s.txt:1: '@target.y': the dump has no field target.y"), std::string::npos) << err.str();
}

TEST_F(HeadlessDriverTest, ProvidersAddAndReplaceDumpFields) {
  HeadlessDriver::addDumpProvider([](rapidjson::Value& object, rapidjson::Document::AllocatorType& a) {
    // Indexing needs an existing member, so the built-in scene field must already be there when a
    // provider runs.
    object["scene"].SetString("MAIN", a);
    object.AddMember("popups", rapidjson::Value(rapidjson::kArrayType), a);
  });
  ASSERT_EQ(run("expect scene == MAIN\nexpect popups == []\ndump"), 0) << err.str();
  rapidjson::Document dump;
  dump.Parse(out.str().c_str());
  ASSERT_TRUE(dump.IsObject()) << out.str();
  EXPECT_STREQ(dump["scene"].GetString(), "MAIN");
  // The only newline is the last character, so a reader can take the output line by line.
  EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << "one line";
}

// A node is placed as the player sees it: its anchor in the window, its rotation with its parents', and visible
// only when every parent is.
TEST_F(HeadlessDriverTest, NodeFieldsPlaceANodeInTheWindow) {
  struct Case {
    const char* name;
    engine::Vec2 parentAt;
    float parentRotation;
    bool parentVisible;
    engine::Vec2 childAt;
    float childRotation;
    bool childVisible;
    double x, y, rotation;
    bool visible;
  };
  // Positions go through the parent's transform: (100, 50) plus (30, 40) is (130, 90). Rotations
  // add up, 90 + 15 = 105 in the turned row. A hidden parent hides the child but does not move it.
  const Case cases[] = {
      {"parent at the origin", {0, 0}, 0, true, {30, 40}, 0, true, 30, 40, 0, true},
      {"moved parent", {100, 50}, 0, true, {30, 40}, 15, true, 130, 90, 15, true},
      // Clockwise: a point 10 to the right of a parent turned by 90 degrees lies 10 below it.
      {"turned parent", {100, 50}, 90, true, {10, 0}, 15, true, 100, 40, 105, true},
      {"hidden parent", {0, 0}, 0, false, {30, 40}, 0, true, 30, 40, 0, false},
      {"hidden node", {0, 0}, 0, true, {30, 40}, 0, false, 30, 40, 0, false},
  };
  rapidjson::Document document;
  // The returned values take their memory from this allocator, so the document has to outlive
  // them.
  auto& allocator = document.GetAllocator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = engine::Node::create();
    parent->setPosition(c.parentAt);
    parent->setRotation(c.parentRotation);
    parent->setVisible(c.parentVisible);
    auto* child = engine::Node::create();
    child->setPosition(c.childAt);
    child->setRotation(c.childRotation);
    child->setVisible(c.childVisible);
    parent->addChild(child);
    // Only under the running scene do the parent's coordinates match those of the window.
    Director::getInstance()->getRunningScene()->addChild(parent);
    const rapidjson::Value fields = HeadlessDriver::nodeFields(child, allocator);
    ASSERT_TRUE(fields.IsObject());
    EXPECT_NEAR(fields["x"].GetDouble(), c.x, 1e-3);
    EXPECT_NEAR(fields["y"].GetDouble(), c.y, 1e-3);
    EXPECT_NEAR(fields["rotation"].GetDouble(), c.rotation, 1e-3);
    EXPECT_EQ(fields["visible"].GetBool(), c.visible);
    parent->removeFromParent();
  }
  // No node gives a JSON null, so a dump can still hold the field.
  EXPECT_TRUE(HeadlessDriver::nodeFields(nullptr, allocator).IsNull());
}

TEST_F(HeadlessDriverTest, AddedCommandsGetResolvedArgumentsAndCanFail) {
  std::vector<std::string> seen;
  // The arguments arrive as strings with fields already resolved: @frame becomes "1" after the
  // first frame, and plain words pass unchanged. A command may advance frames itself, and it fails
  // the script by returning false and filling in the error.
  HeadlessDriver::addCommand("mark", "mark [ANY...]",
                             [&](HeadlessDriver& d, const std::vector<std::string>& args, std::string* error) {
                               seen.insert(seen.end(), args.begin(), args.end());
                               d.advanceFrames(2);
                               if (!args.empty() && args[0] == "bad") {
                                 *error = "asked to fail";
                                 return false;
                               }
                               return true;
                             });
  // Takes the name of a built-in command and fails if it is ever called. The built-in one has to
  // win: 1 frame, 2 from mark and 3 from wait 0.05 make the expected 6.
  HeadlessDriver::addCommand("wait", "wait",
                             [](HeadlessDriver&, const std::vector<std::string>&, std::string*) { return false; });
  ASSERT_EQ(run("frames 1\nmark @frame x\nwait 0.05\nexpect frame == 6\n"), 0) << err.str();
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "x"}));
  EXPECT_EQ(run("mark bad\n"), HeadlessDriver::EXIT_FAILED);
  EXPECT_NE(err.str().find("s.txt:1: mark failed: asked to fail"), std::string::npos) << err.str();
}

TEST_F(HeadlessDriverTest, DumpIsValidJsonWhateverTheFieldsHold) {
  HeadlessDriver::addDumpProvider([](rapidjson::Value& object, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value odd(rapidjson::kArrayType);
    // JSON can't express NaN or the infinities, so the dump has to write null for them; 0.5 shows
    // that ordinary numbers stay.
    odd.PushBack(std::nan(""), a).PushBack(HUGE_VAL, a).PushBack(-HUGE_VAL, a).PushBack(0.5, a);
    object.AddMember("numbers", odd, a);
    // The third text is split into two literals because a hex escape takes every hex digit after
    // it, and the b would be read as part of \xFF. The last one gives its length, since a plain C
    // string would end at the zero byte.
    const std::string texts[] = {
        "say \"hi\"\n\t\x01",  // quotes and control characters: escaped as they are
        "caf\xC3\xA9",         // well-formed UTF-8 stays
        "a\xFF"
        "b\xC3(",                // stray bytes
        "\xC0\xAF\xED\xA0\x80",  // an overlong '/' and a surrogate
        std::string("nul\0in", 6),
    };
    rapidjson::Value strings(rapidjson::kArrayType);
    for (const auto& text : texts)
      strings.PushBack(rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), a), a);
    object.AddMember("texts", strings, a);
  });
  ASSERT_EQ(run("dump\nexpect numbers == [null, null, null, 0.5]\n"), 0) << err.str();
  rapidjson::Document dump;
  // The flag makes the reader refuse bad UTF-8, so a stray byte left in the output fails here.
  dump.Parse<rapidjson::kParseValidateEncodingFlag>(out.str().c_str(), out.str().size());
  ASSERT_FALSE(dump.HasParseError()) << out.str();
  const auto& texts = dump["texts"];
  const std::string replacement = "\xEF\xBF\xBD";
  // Each bad byte becomes one replacement character: the overlong slash has two and the surrogate
  // three, five in all. In the third text the ( after the unfinished C3 is kept.
  const std::string want[] = {
      "say \"hi\"\n\t\x01",
      "caf\xC3\xA9",
      "a" + replacement + "b" + replacement + "(",
      replacement + replacement + replacement + replacement + replacement,
      std::string("nul\0in", 6),
  };
  ASSERT_EQ(texts.Size(), std::size(want));
  for (rapidjson::SizeType i = 0; i < texts.Size(); ++i) {
    // Built with the length, because GetString alone would stop at the zero byte inside the last
    // text.
    EXPECT_EQ(std::string(texts[i].GetString(), texts[i].GetStringLength()), want[i]) << i;
  }
}

TEST_F(HeadlessDriverTest, AScriptThatCannotBeReadIsABadCommandLine) {
  // The second path exists but is a directory, so finding the path is not enough; reading it has
  // to work too.
  const char* const paths[] = {"/nonexistent/script.txt", "/tmp"};
  for (const char* path : paths) {
    engine::HeadlessPlatform platform(path);
    EXPECT_EQ(platform.run(app), HeadlessDriver::EXIT_MALFORMED) << path;
  }
}

// Both ways of stopping count as success with status 0. Once the director has ended, a new script
// runs no frame at all, so the count stays at 1.
TEST_F(HeadlessDriverTest, QuitAndTheDirectorsEndStopTheScript) {
  EXPECT_EQ(run("frames 1\nquit\nframes 5\n"), 0);
  EXPECT_EQ(driver->getFrame(), 1);
  Director::getInstance()->end();
  EXPECT_EQ(run("frames 5\ndump\n"), 0);
  EXPECT_EQ(driver->getFrame(), 1);
}

// The application object's device services.
class ApplicationServices : public testing_support::TestBase {
protected:
  // Launch options, opened addresses and vibration counts are shared by the whole process; without
  // this they would leak into later tests.
  void TearDown() override {
    engine::launchOptions() = engine::LaunchOptions();
    engine::Application::clearOpenedURLs();
    engine::Application::setLaunchesURLs(true);
    engine::Device::resetVibrations();
    TestBase::TearDown();
  }
  RecordingApp app;
};

TEST_F(ApplicationServices, LanguageComesFromTheOptionThenTheLocale) {
  // The code is the part before the first separator, in lower case, with two or three letters. C,
  // POSIX, an empty locale and a single letter fall back to English.
  const std::pair<const char*, const char*> locales[] = {
      {"ko_KR.UTF-8", "ko"}, {"en_US", "en"}, {"pt-BR", "pt"}, {"DE_de", "de"},   {"C", "en"},
      {"C.UTF-8", "en"},     {"POSIX", "en"}, {"", "en"},      {"fil_PH", "fil"}, {"x", "en"},
  };
  for (const auto& [locale, code] : locales) {
    EXPECT_EQ(engine::Application::languageCodeFromLocale(locale), code) << locale;
  }
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  ::setenv("LANG", "ko_KR.UTF-8", 1);
  // An empty LC_ALL counts as not set, so LC_MESSAGES decides, and LANG only once that is gone.
  EXPECT_EQ(app.getCurrentLanguageCode(), "ja");
  ::unsetenv("LC_MESSAGES");
  EXPECT_EQ(app.getCurrentLanguageCode(), "ko");
  // The launch option wins over the environment, where LANG still says Korean.
  engine::launchOptions().lang = "fr";
  EXPECT_EQ(app.getCurrentLanguageCode(), "fr");
}

TEST_F(ApplicationServices, OnlyWebAddressesAreOpened) {
  // Keeps the test from starting a browser; accepted addresses are only recorded.
  engine::Application::setLaunchesURLs(false);
  // The scheme may be in any case but must be http or https at the very start, with something
  // after it. Spaces and line breaks are refused wherever they stand, and a leading dash fails as
  // well.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/games", true}, {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},       {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},      {"https://", false},
      {"https://a.com/x y", false},        {"-https://a.com", false},
      {"https://a.com/\n--x", false},      {"", false},
  };
  std::vector<std::string> opened;
  for (const auto& [url, ok] : cases) {
    EXPECT_EQ(app.openURL(url), ok) << url;
    if (ok) opened.push_back(url);
  }
  // Refused addresses leave no record, and accepted ones keep their order.
  EXPECT_EQ(engine::Application::getOpenedURLs(), opened);
}

TEST_F(ApplicationServices, OpeningAnAddressReturnsWhenChildrenAreReapedBySystem) {
  // A launcher that ignores SIGCHLD passes that on to us; xdg-open is kept off the PATH so nothing opens.
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "/nonexistent-tressmoor-bin", 1);
  struct sigaction ignore {};
  struct sigaction saved {};
  // While SIGCHLD is ignored the system collects finished children itself, so waiting for one ends
  // in an error instead of a status. openURL must take that as the end of the wait.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &saved);
  // Shared with the thread because a hanging openURL would outlive this test, and the promise must
  // still exist then. For the same reason the thread is detached: joining it would hang the test
  // too.
  auto result = std::make_shared<std::promise<bool>>();
  std::future<bool> opened = result->get_future();
  std::thread([result] {
    result->set_value(engine::Application::getInstance()->openURL("https://example.com"));
  }).detach();
  // The result is kept until the signal handling and the PATH are back, so a failed assertion
  // can't leave them changed.
  bool finished = opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  ::sigaction(SIGCHLD, &saved, nullptr);
  ::setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(finished) << "openURL kept waiting for a child the system had already reaped";
  // True although the PATH leads to no launcher: the result does not depend on one being found.
  EXPECT_TRUE(opened.get());
}

TEST_F(ApplicationServices, FrameSizeAndTabletShape) {
  EXPECT_FALSE(app.isTablet());  // no view: the phone frame
  engine::launchOptions().device = engine::DeviceKind::Tablet;
  EXPECT_TRUE(app.isTablet());
  // Once there is a view its shape decides, not the option: 1080 by 1920 is a phone's 9 to 16, so
  // the tablet setting no longer counts.
  Director::getInstance()->setOpenGLView(engine::GLViewHeadless::create("t", 1080, 1920));
  EXPECT_EQ(app.getFrameSize().width, 1080);
  EXPECT_FALSE(app.isTablet());
  app.exit();
  EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(ApplicationServices, VibrationsAreCounted) {
  engine::Device::vibrate(0.2f);
  engine::Device::vibrate(0.5f);
  // A negative duration is ignored: it neither raises the count nor replaces the last duration.
  engine::Device::vibrate(-1);
  EXPECT_EQ(engine::Device::getVibrationCount(), 2);
  EXPECT_FLOAT_EQ(engine::Device::getLastVibrationDuration(), 0.5f);
}

}  // namespace

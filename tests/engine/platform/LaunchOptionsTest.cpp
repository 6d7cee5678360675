/*
 * Feeds whole command lines to the parser and compares the options, or the error text, that come
 * out, then checks the help text and two devices' frame sizes. Command lines go through one helper
 * that puts the program name in front, as in a real argv. The names --show accepts are set for the
 * whole process, not per parse, so a test that sets them has to clear them again.
 */
#include "engine/platform/LaunchOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using engine::DeviceKind;
using engine::LaunchOptions;

namespace {

bool parse(std::vector<const char*> args, LaunchOptions* out, std::string* error) {
  args.insert(args.begin(), "tressmoor");
  return engine::parseLaunchOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(LaunchOptions, EveryOptionIsRead) {
  LaunchOptions o;
  std::string error;
  // 4294967295 is 2^32 - 1, the largest seed taken; one more is refused below. "result" passes
  // because no list of --show names is set here.
  ASSERT_TRUE(
      parse({"--headless", "--script",        "a.txt",      "--render", "--data-dir", "/tmp/d",     "--cache-dir",
             "/tmp/c",     "--assets=/tmp/a", "--device",   "tablet",   "--seed",     "4294967295", "--lang",
             "ko",         "--no-ads",        "--autoplay", "3",        "--show",     "result"},
            &o, &error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptPath, "a.txt");
  EXPECT_TRUE(o.render);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.cacheDir, "/tmp/c");
  EXPECT_EQ(o.assetsDir, "/tmp/a");
  EXPECT_EQ(o.device, DeviceKind::Tablet);
  EXPECT_TRUE(o.seedSet);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.lang, "ko");
  EXPECT_TRUE(o.noAds);
  EXPECT_EQ(o.autoplay, 3);
  EXPECT_EQ(o.show, "result");
  EXPECT_FALSE(o.help);
}

TEST(LaunchOptions, BadCommandLinesAreRefusedWithTheirReason) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // A C conversion such as strtoul would take -1, wrapping it round, and stop quietly at the x of
  // 12x; both must be refused. --render and --script a.txt are well formed but fail for want of
  // --headless.
  const Case cases[] = {
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"headless"}, "unknown option 'headless'"},
      {{"--script"}, "--script needs a value"},
      {{"--device", "watch"}, "bad value 'watch' for --device"},
      {{"--seed", "-1"}, "bad value '-1' for --seed"},
      {{"--seed", "4294967296"}, "bad value '4294967296' for --seed"},
      {{"--seed", "12x"}, "bad value '12x' for --seed"},
      {{"--autoplay", "two"}, "bad value 'two' for --autoplay"},
      {{"--autoplay", "0"}, "bad value '0' for --autoplay (expected a whole number N of at least 1)"},
      {{"--autoplay=-1"}, "bad value '-1' for --autoplay"},
      {{"--show", "paws"}, "bad value 'paws' for --show (expected one of: pause, exit)"},
      {{"--show="}, "bad value '' for --show"},
      {{"--lang", "Korean"}, "bad value 'Korean' for --lang"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--render"}, "--render works only with --headless"},
      {{"--script", "a.txt"}, "--script works only with --headless"},
      {{"--data-dir="}, "bad value '' for --data-dir"},
      {{"--cache-dir", ""}, "bad value '' for --cache-dir"},
  };
  engine::setShowOptionNames({"pause", "exit"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    LaunchOptions o;
    // A mark no case asks for, so a failed parse that writes to the field shows.
    o.autoplay = 99;
    std::string error;
    EXPECT_FALSE(parse(c.args, &o, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(o.autoplay, 99) << "a failed parse leaves the options alone";
  }
  LaunchOptions o;
  std::string error;
  EXPECT_TRUE(parse({"--show", "exit", "--autoplay", "1"}, &o, &error)) << error;
  EXPECT_EQ(o.show, "exit");
  // Left set, the list would refuse "result" in EveryOptionIsRead if that ran later.
  engine::setShowOptionNames({});
}

TEST(LaunchOptions, HelpListsEveryOption) {
  LaunchOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--help"}, &o, &error));
  EXPECT_TRUE(o.help);
  const std::string help = engine::launchOptionsHelp();
  for (const char* name : {"--headless", "--script FILE", "--render", "--data-dir DIR", "--cache-dir DIR",
                           "--assets DIR", "--device phone|tablet", "--seed N", "--lang CODE", "--no-ads",
                           "--autoplay N", "--show NAME", "--version", "--help"}) {
    // The newline and indent tie the match to the start of a line, so a name mentioned in another
    // option's description does not count.
    EXPECT_NE(help.find(std::string("\n  ") + name), std::string::npos) << name;
  }
}

TEST(LaunchOptions, DeviceFrameSizes) {
  float w = 0, h = 0;
  engine::frameSizeForDevice(DeviceKind::Tablet, &w, &h);
  EXPECT_EQ(w, 1536);
  EXPECT_EQ(h, 2048);
  engine::frameSizeForDevice(DeviceKind::Phone, &w, &h);
  // w and h held the tablet's size before the call, so one that wrote nothing would fail here.
  EXPECT_EQ(w, 1080);
  EXPECT_EQ(h, 1920);
}

}  // namespace

/*
 * Tests how a text script becomes commands and how those commands look up and compare values in a
 * JSON dump. Script text comes through read() with a size bound, and parse() turns it into
 * numbered lines with string arguments, checking syntax without a dump. Later resolveArgument()
 * and resolveExpectValue() replace @ references with fields of the dump, and evaluateExpect()
 * gives the verdict with a message.
 */
#include "engine/platform/headless/ScenarioScript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

using engine::ScenarioScript;
using engine::ScriptLine;

namespace {

bool parse(const std::string& text, std::vector<ScriptLine>* lines, std::string* error) {
  return ScenarioScript::parse(text, "s.txt", ScenarioScript::builtinCommands(), lines, error);
}

TEST(ScenarioScriptParse, EveryCommandWithItsArguments) {
  // The comment and the blank line yield no command but still count, so wait is number 3. The
  // spaces around background must not reach its command, and quit has no line end after it, so the
  // last line has to be read without one.
  const std::string script =
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "frames 3\n"
      "tap 360 640\n"
      "press 10 20\n"
      "press 30 40 1\n"
      "move @game.nextPoint.0+120 @game.nextPoint.1\n"
      "release\n"
      "release 1\n"
      "drag 0 0 100 200 0.5\n"
      "key back\n"
      "   background   \n"
      "foreground\n"
      "dump\n"
      "expect popups contains {\"type\": \"result\"}\n"
      "expect scene == MAIN\n"
      "quit";
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(parse(script, &lines, &error)) << error;
  struct Want {
    int number;
    const char* command;
    std::vector<std::string> args;
  };
  // Arguments stay text: @ references are not looked up yet. The value of expect is the rest of
  // the line, so the JSON with its inner space is one argument.
  const Want want[] = {
      {3, "wait", {"1.5"}},
      {4, "frames", {"3"}},
      {5, "tap", {"360", "640"}},
      {6, "press", {"10", "20"}},
      {7, "press", {"30", "40", "1"}},
      {8, "move", {"@game.nextPoint.0+120", "@game.nextPoint.1"}},
      {9, "release", {}},
      {10, "release", {"1"}},
      {11, "drag", {"0", "0", "100", "200", "0.5"}},
      {12, "key", {"back"}},
      {13, "background", {}},
      {14, "foreground", {}},
      {15, "dump", {}},
      {16, "expect", {"popups", "contains", "{\"type\": \"result\"}"}},
      {17, "expect", {"scene", "==", "MAIN"}},
      {18, "quit", {}},
  };
  // Fatal, because the loop indexes want by the parsed lines and would run past its end if parse()
  // gave more.
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(want[i].command);
    EXPECT_EQ(lines[i].number, want[i].number);
    EXPECT_EQ(lines[i].command, want[i].command);
    EXPECT_EQ(lines[i].args, want[i].args);
  }
}

TEST(ScenarioScriptParse, MalformedLinesNameTheirLine) {
  // Numbers must be finite and use up the whole word: 1e, 1.5s, nan, inf and 1e999, which
  // overflows a double, all fail. An offset takes one sign, hence the refusal of +-3. In expect
  // the value runs to the line's end, so "@frame 2" is one reference with a bad name. The length
  // bound holds for comments and blank lines too: # with 4096 x is 4097 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"wait 1\njump 3", "s.txt:2: unknown command 'jump'"},
      {"# c\n\ntap 1", "s.txt:3: expected: tap X Y"},
      {"tap 1 2 3", "s.txt:1: expected: tap X Y"},
      {"wait soon", "s.txt:1: 'soon' is not a number (wait SECONDS)"},
      {"press 1 2 first", "s.txt:1: 'first' is not a number"},
      {"drag 0 0 1 1", "s.txt:1: expected: drag X1 Y1 X2 Y2 SECONDS"},
      {"key home", "s.txt:1: unknown key 'home'"},
      {"dump now", "s.txt:1: expected: dump"},
      {"expect scene", "s.txt:1: expected: expect FIELD OP VALUE"},
      {"expect scene =~ MAIN", "s.txt:1: unknown operator '=~'"},
      {"expect scene == \"MAIN", "s.txt:1: unterminated string"},
      {"frames 1e", "s.txt:1: '1e' is not a number"},
      {"wait 1.5s", "s.txt:1: '1.5s' is not a number"},
      {"frames nan", "s.txt:1: 'nan' is not a number"},
      {"wait inf", "s.txt:1: 'inf' is not a number"},
      {"tap 1e999 0", "s.txt:1: '1e999' is not a number"},
      {"frames 3\npress @frame+x 1", "s.txt:2: bad offset in '@frame+x'"},
      {"press @a.b+-3 1", "s.txt:1: bad offset in '@a.b+-3'"},
      {"tap @ 1", "s.txt:1: '@' names no field"},
      {"tap @+1 1", "s.txt:1: '@+1' names no field"},
      {"move @game..x 1", "s.txt:1: '@game..x' names no field"},
      {"expect frame == @", "s.txt:1: '@' names no field"},
      {"expect frame == @frame+x", "s.txt:1: bad offset in '@frame+x'"},
      {"expect frame == @frame 2", "s.txt:1: '@frame 2' names no field"},
      {"wait 1\n#" + std::string(ScenarioScript::MAX_LINE_BYTES, 'x') + "\nwait 1",
       "s.txt:2: the line is longer than 4096 bytes"},
      {std::string(ScenarioScript::MAX_LINE_BYTES + 1, ' '), "s.txt:1: the line is longer than 4096 bytes"},
  };
  for (const auto& [script, message] : cases) {
    SCOPED_TRACE(script);
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parse(script, &lines, &error));
    // Rows may give just the start of the message, since an error can end with the command's
    // usage, like "(wait SECONDS)".
    EXPECT_EQ(error.substr(0, message.size()), message) << error;
  }
}

TEST(ScenarioScriptParse, ALineAtTheLengthBoundIsRead) {
  // This prefix is 16 bytes, so 4080 M fill the line to exactly 4096. The line end added below
  // does not count towards the bound.
  std::string line = "expect scene == ";
  line += std::string(ScenarioScript::MAX_LINE_BYTES - line.size(), 'M');
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(parse("frames 1\n" + line + "\n", &lines, &error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].args[2].size(), ScenarioScript::MAX_LINE_BYTES - 16);
}

// Zero bytes without end, as /dev/zero gives; counts what was taken from it.
class EndlessZeros : public std::streambuf {
public:
  size_t served = 0;

protected:
  // The stream calls this when its buffer is used up. It never reports an end, so a reader that
  // waits for one would hang the test.
  int_type underflow() override {
    setg(_buffer, _buffer, _buffer + sizeof _buffer);
    served += sizeof _buffer;
    return traits_type::to_int_type(_buffer[0]);
  }

private:
  char _buffer[4096] = {};
};

TEST(ScenarioScriptRead, AScriptLongerThanTheBoundIsRefusedWithoutReadingOn) {
  const std::string line = "frames 1\n";
  std::string atBound;
  while (atBound.size() + line.size() <= ScenarioScript::MAX_SCRIPT_BYTES) atBound += line;
  // Whole lines of 9 bytes reach 1048572, and 4 line ends fill the text to exactly 1048576, so one
  // more byte crosses the bound.
  atBound += std::string(ScenarioScript::MAX_SCRIPT_BYTES - atBound.size(), '\n');
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {atBound, true},
      {atBound + "\n", false},
  };
  for (const auto& [input, accepted] : cases) {
    SCOPED_TRACE(input.size());
    std::istringstream in(input);
    // The old text shows that read() replaces what it is given: it must be gone after a refusal
    // and after empty input alike.
    std::string text = "old", error;
    EXPECT_EQ(ScenarioScript::read(in, &text, &error), accepted) << error;
    EXPECT_EQ(text, accepted ? input : "");
    EXPECT_EQ(error, accepted ? "" : "the script is longer than 1048576 bytes");
  }

  EndlessZeros zeros;
  std::istream endless(&zeros);
  std::string text, error;
  EXPECT_FALSE(ScenarioScript::read(endless, &text, &error));
  EXPECT_EQ(error, "the script is longer than 1048576 bytes");
  // The slack of 128 KiB lets read() take its input in blocks and overshoot a little, but not go
  // on long after the bound is passed.
  EXPECT_LE(zeros.served, ScenarioScript::MAX_SCRIPT_BYTES + 128 * 1024);
}

TEST(ScenarioScriptParse, AddedCommandsAreKnownToTheParser) {
  // parse() goes by the table passed to it. auto makes a copy here, so the added entry stays out
  // of the built-in table.
  auto commands = ScenarioScript::builtinCommands();
  commands["screenshot"] = {0, -1, "screenshot FILE", {}};
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ScenarioScript::parse("screenshot out.png", "s.txt", commands, &lines, &error)) << error;
  EXPECT_EQ(lines[0].args, std::vector<std::string>{"out.png"});
}

class ScenarioScriptState : public ::testing::Test {
protected:
  void SetUp() override {
    dump.Parse(R"({"frame": 12, "scene": "GAME", "loop": "running",
                   "game": {"nextPoint": [100.5, 200], "timer": {"elapsed": 2.5}, "state": ["PLAY", "TOUCH"]},
                   "popups": [{"type": "result"}], "flag": true, "none": null, "small": 0.1,
                   "label": "12"})");
    ASSERT_FALSE(dump.HasParseError());
  }
  rapidjson::Document dump;
};

TEST_F(ScenarioScriptState, FieldArgumentsResolveWithOffsets) {
  // Path steps are member names or array indexes, and an offset needs a number: 100.5 + 120 gives
  // 220.5. The result is bare text, so 200 - 50 is "150" without decimals, GAME has no quotes and
  // an array becomes compact JSON. An argument without @ passes through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"@game.nextPoint.0", "100.5"},
      {"@game.nextPoint.0+120", "220.5"},
      {"@game.nextPoint.1-50", "150"},
      {"@game.nextPoint.1+0.25", "200.25"},
      {"@frame", "12"},
      {"@scene", "GAME"},
      {"@popups.0.type", "result"},
      {"@game.state", "[\"PLAY\",\"TOUCH\"]"},
      {"plain", "plain"},
      {"42", "42"},
  };
  for (const auto& [arg, want] : cases) {
    std::string out, error;
    EXPECT_TRUE(ScenarioScript::resolveArgument(arg, dump, &out, &error)) << arg << ": " << error;
    EXPECT_EQ(out, want) << arg;
  }
  // Apart from @frame+x these are well formed and fail only against this dump: nextPoint has two
  // elements, scene is text, and popups is an array, which takes no name as a step.
  const std::pair<const char*, const char*> failures[] = {
      {"@game.nextPoint.2", "no field game.nextPoint.2"},
      {"@game.missing", "no field game.missing"},
      {"@scene+1", "not a number"},
      {"@frame+x", "bad offset"},
      {"@popups.x", "no field popups.x"},
  };
  for (const auto& [arg, message] : failures) {
    std::string out, error;
    EXPECT_FALSE(ScenarioScript::resolveArgument(arg, dump, &out, &error)) << arg;
    EXPECT_NE(error.find(message), std::string::npos) << arg << ": " << error;
  }
}

TEST_F(ScenarioScriptState, ExpectComparesFields) {
  struct Case {
    const char* field;
    const char* op;
    const char* value;
    bool passes;
  };
  // The value is read as JSON where it can be and as plain text otherwise, so 12.0 equals 12, and
  // GAME matches with or without quotes. An absent field equals null but not 0. contains means a
  // part of a text, an element of an array or a member name of an object; on a number it fails.
  // Ordering text against a number fails as well.
  const Case cases[] = {
      {"frame", "==", "12", true},
      {"frame", "==", "12.0", true},
      {"frame", "!=", "12", false},
      {"frame", "<", "13", true},
      {"frame", "<", "12", false},
      {"frame", "<=", "12", true},
      {"frame", ">", "12", false},
      {"frame", ">=", "12", true},
      {"game.timer.elapsed", ">=", "3", false},
      {"scene", "==", "GAME", true},
      {"scene", "==", "\"GAME\"", true},
      {"scene", "==", "MAIN", false},
      {"scene", "contains", "AM", true},
      {"scene", "<", "HOME", true},
      {"loop", "!=", "stopped", true},
      {"game.state", "contains", "PLAY", true},
      {"game.state", "contains", "OVER", false},
      {"game", "contains", "timer", true},
      {"popups", "contains", "{\"type\": \"result\"}", true},
      {"popups.0", "==", "{\"type\":\"result\"}", true},
      {"flag", "==", "true", true},
      {"flag", "==", "false", false},
      {"none", "==", "null", true},
      {"missing.field", "==", "null", true},
      {"missing.field", "==", "0", false},
      {"small", "==", "0.1", true},
      {"scene", ">", "3", false},
      {"frame", "contains", "1", false},
      {"game.nextPoint", "==", "[100.5, 200]", true},
  };
  for (const auto& c : cases) {
    std::string message;
    bool passes = ScenarioScript::evaluateExpect(dump, c.field, c.op, c.value, &message);
    EXPECT_EQ(passes, c.passes) << c.field << " " << c.op << " " << c.value << ": " << message;
  }
}

TEST_F(ScenarioScriptState, ExpectValuesMayReadOtherFields) {
  struct Case {
    const char* field;
    const char* op;
    const char* value;
    bool passes;
  };
  const Case cases[] = {
      {"frame", "==", "@frame", true},
      {"frame", "<", "@frame+1", true},
      {"game.nextPoint.1", "==", "@game.nextPoint.0+99.5", true},
      {"game.timer.elapsed", ">", "@frame-10", true},
      {"scene", "==", "@scene", true},
      {"scene", "==", "@popups.0.type", false},
      {"game.state", "==", "@game.state", true},
      {"game.state", "contains", "@game.state.1", true},
      {"popups.0", "==", "@popups.0", true},
      {"none", "==", "@none", true},
      {"small", "==", "@small", true},
      // The field's value keeps its type: the string "12" is not the number 12.
      {"label", "==", "@frame", false},
      {"label", "==", "@label", true},
      // Quoted, it is the text itself.
      {"scene", "==", "\"@scene\"", false},
  };
  for (const auto& c : cases) {
    std::string value, message;
    // Resolving comes first and hands on text that keeps the type: label must arrive quoted, since
    // a bare 12 would be read as the number and no longer equal the label. Here it differs from
    // resolveArgument(), which returns GAME unquoted.
    ASSERT_TRUE(ScenarioScript::resolveExpectValue(c.value, dump, &value, &message)) << c.value << ": " << message;
    bool passes = ScenarioScript::evaluateExpect(dump, c.field, c.op, value, &message);
    EXPECT_EQ(passes, c.passes) << c.field << " " << c.op << " " << c.value << " (" << value << "): " << message;
  }
  const std::pair<const char*, const char*> failures[] = {
      {"@game.missing", "'@game.missing': the dump has no field game.missing"},
      {"@scene+1", "'@scene+1': scene is GAME, not a number"},
  };
  for (const auto& [value, want] : failures) {
    std::string out, error;
    EXPECT_FALSE(ScenarioScript::resolveExpectValue(value, dump, &out, &error)) << value;
    EXPECT_EQ(error, want);
  }
}

TEST_F(ScenarioScriptState, ExpectFailureNamesFieldExpectedAndActual) {
  std::string message;
  ASSERT_FALSE(ScenarioScript::evaluateExpect(dump, "game.timer.elapsed", ">=", "3", &message));
  EXPECT_EQ(message, "expect game.timer.elapsed >= 3 failed: expected >= 3, actual 2.5");
  // popups has one element, so index 1 leads nowhere and is shown as (missing). The message string
  // is reused, so the call has to overwrite the earlier text.
  ASSERT_FALSE(ScenarioScript::evaluateExpect(dump, "popups.1.type", "==", "pause", &message));
  EXPECT_EQ(message, "expect popups.1.type == pause failed: expected == pause, actual (missing)");
}

}  // namespace

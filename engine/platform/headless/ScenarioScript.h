#pragma once
// The scenario script language of the headless driver (docs/scenario-script.md): parsing into lines, resolving
// "@field+offset" arguments against a dump, looking dotted paths up and evaluating "expect".

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace engine {

struct ScriptLine {
  int number = 0;  // 1-based line of the script
  std::string command;
  std::vector<std::string> args;  // raw tokens; for "expect": field, operator, value (rest of the line)
};

// What the parser knows of a command: how many arguments it takes and how to show its use.
struct ScriptCommandSpec {
  int minArgs = 0;
  int maxArgs = 0;  // -1 = any number
  std::string usage;
  // Argument positions that must be numbers (or @field references).
  std::vector<int> numeric;
};

class ScenarioScript {
public:
  // A script is text a person or a tool writes: anything longer is refused (status 2) before it runs, so an
  // endless input (/dev/zero, a stuck pipe that keeps writing) cannot fill memory.
  static constexpr size_t MAX_SCRIPT_BYTES = size_t(1) << 20;
  static constexpr size_t MAX_LINE_BYTES = 4096;

  // Reads a whole script, stopping as soon as it is longer than MAX_SCRIPT_BYTES. False with a message (without
  // the script's name) in *error when it is too long or cannot be read.
  static bool read(std::istream& in, std::string* text, std::string* error);

  // The built-in commands of the language.
  static const std::map<std::string, ScriptCommandSpec>& builtinCommands();

  // Splits and checks a whole script. Comments ('#' first) and blank lines are dropped. On the first malformed
  // line (also one longer than MAX_LINE_BYTES) returns false with "NAME:LINE: message" in *error.
  static bool parse(const std::string& text, const std::string& name,
                    const std::map<std::string, ScriptCommandSpec>& commands, std::vector<ScriptLine>* lines,
                    std::string* error);

  // The value at a dotted path ("game.timer.elapsed", "popups.0.type"); nullptr when absent.
  static const rapidjson::Value* lookup(const rapidjson::Value& root, const std::string& path);

  // Resolves one argument: "@path", "@path+N" or "@path-N" becomes the field's value (plus the offset, for
  // numbers); anything else is returned unchanged. False with a message when the field is absent or an offset is
  // applied to a non-number.
  static bool resolveArgument(const std::string& arg, const rapidjson::Value& dump, std::string* out,
                              std::string* error);

  // The VALUE of an expect line as JSON text: "@path", "@path+N" or "@path-N" becomes the field's value (a string
  // stays a string, so "12" never equals 12); anything else is returned unchanged. False with a message when the
  // field is absent or an offset is applied to a non-number.
  static bool resolveExpectValue(const std::string& value, const rapidjson::Value& dump, std::string* out,
                                 std::string* error);

  // A JSON value as text: strings bare, everything else as compact JSON.
  static std::string toText(const rapidjson::Value& value);

  // Evaluates "expect FIELD OP VALUE" against a dump. VALUE is a JSON literal, or a bare word taken as a string.
  // An absent field counts as null. On failure *message names the field, the operator, the expected and the
  // actual value.
  static bool evaluateExpect(const rapidjson::Value& dump, const std::string& field, const std::string& op,
                             const std::string& value, std::string* message);

  // Whole-token number parsing.
  static bool parseNumber(const std::string& text, double* out);
};

}  // namespace engine

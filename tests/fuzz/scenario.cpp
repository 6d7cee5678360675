// The scenario script reader: the script split and checked against the built-in commands, then every argument
// resolved and every "expect" evaluated against a dump shaped like the driver's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "FuzzSupport.h"
#include "engine/platform/headless/ScenarioScript.h"

namespace {

// Splits the input into script lines and, when the parser accepts them, resolves each argument
// against one fixed JSON dump and evaluates three-argument "expect" lines on it. The dump mixes
// nested objects, arrays, text, booleans, whole and fractional numbers and a null, so a lookup can
// end on each of these. It is parsed once and shared by later runs.
constexpr const char* kDump =
    R"({"frame":120,"time":2.0,"loop":"running","scene":"GAME","directorFrames":118,"sceneTime":1.96,)"
    R"("fingers":[{"id":0,"x":360.5,"y":640}],"vibration":{"count":1,"last":1.5},"openedURLs":["https://a.b/c"],)"
    R"("game":{"stage":3,"timer":{"elapsed":1.25,"limit":30},"cleared":false,"points":[1,2,3]},)"
    R"("popups":[{"type":"PAUSE","visible":true}],"ads":{"banner":null}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  // A RapidJSON document cannot be copied, so it leaves the lambda by move.
  static rapidjson::Document dump = [] {
    rapidjson::Document document;
    document.Parse(kDump);
    FUZZ_CHECK(!document.HasParseError());
    return document;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ScriptLine> lines;
  std::string error;
  const auto& commands = engine::ScenarioScript::builtinCommands();
  if (!engine::ScenarioScript::parse(text, "fuzz", commands, &lines, &error)) {
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the source name given to parse.
    FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
    return 0;
  }
  for (const auto& line : lines) {
    auto spec = commands.find(line.command);
    FUZZ_CHECK(spec != commands.end());
    // An accepted line has a known command and at least its minimum of arguments.
    FUZZ_CHECK(static_cast<int>(line.args.size()) >= spec->second.minArgs);
    std::vector<std::string> resolved;
    for (const auto& arg : line.args) {
      std::string value;
      std::string message;
      if (engine::ScenarioScript::resolveArgument(arg, dump, &value, &message)) {
        double number = 0;
        (void)engine::ScenarioScript::parseNumber(value, &number);
      }
      resolved.push_back(value);
    }
    // The minimum does not fix the exact count, so it is tested before args[0] to args[2] are
    // read.
    if (line.command == "expect" && line.args.size() == 3) {
      std::string message;
      (void)engine::ScenarioScript::evaluateExpect(dump, line.args[0], line.args[1], line.args[2], &message);
      if (const rapidjson::Value* field = engine::ScenarioScript::lookup(dump, line.args[0])) {
        (void)engine::ScenarioScript::toText(*field);
      }
    }
  }
  return 0;
}

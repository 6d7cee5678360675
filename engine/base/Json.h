#pragma once
// The one reader of JSON text in the program. It refuses text whose arrays and objects nest deeper than a bound,
// stopping the parser at the first container past it: RapidJSON's parser recurses once per level, so no text can
// exhaust the stack while it is read, and nothing that walks a parsed document afterwards (comparison, copy,
// writing it out) recurses deeply either.

#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace engine::json {

// Deepest nesting of arrays and objects accepted by default: "[]" nests 1 level, "{\"a\":[1]}" 2. Every JSON
// text the game reads (content, configuration, the ranking record, analytics parameters, scenario values) stays
// far below it.
inline constexpr unsigned MAX_DEPTH = 64;

struct Options {
  unsigned maxDepth = MAX_DEPTH;
  // Accept /* */ and // comments (the skeleton files carry them).
  bool comments = false;
};

// Parses `text` into `document`. Text that is not JSON, or that nests deeper than `options.maxDepth`, is refused:
// the result is false, the document holds null and reports a parse error (HasParseError()), and `error`, when
// given, says why, e.g. "nesting deeper than 64 levels (offset 65)" or "Invalid value. (offset 0)" (and is
// emptied when the text is read).
bool parse(rapidjson::Document& document, std::string_view text, std::string* error = nullptr,
           const Options& options = {});

// Same, on a fresh document.
rapidjson::Document parse(std::string_view text, std::string* error = nullptr, const Options& options = {});

}  // namespace engine::json

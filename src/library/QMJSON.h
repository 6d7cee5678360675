#pragma once
// JSON on top of RapidJSON: parse a text, convert the engine's variant value to JSON, copy named members.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Value.h"

class QMJSON {
public:
  using Allocator = rapidjson::Document::AllocatorType;

  // Default flags, through the engine's bounded reader: text that is not JSON, or that nests deeper than that
  // reader accepts, leaves a null document that reports a parse error (HasParseError()); `error`, when given,
  // receives the reason for the caller's log line.
  static rapidjson::Document parse(const std::string& text, std::string* error = nullptr);
  static bool isJSON(const std::string& text);
  // Compact JSON text of the converted value.
  static std::string toJSON(const engine::Value& value);
  // Integer, unsigned, float/double, bool, string, vector (array), string-keyed map (object); else null.
  static rapidjson::Value value(const engine::Value& value, Allocator& allocator);
  static rapidjson::Value value(const std::string& text, Allocator& allocator);

  // For each key the object has, store its member into the matching output; missing members (and members of
  // another JSON type) leave their output unchanged, and so do numbers that the output type cannot hold (with a
  // log line). Fractions read into an int truncate toward zero. Extra keys without an output are ignored.
  static void parse(const rapidjson::Value& object, Allocator& allocator, const std::vector<std::string>& keys,
                    const std::vector<int*>& outs);
  static void parse(const rapidjson::Value& object, Allocator& allocator, const std::vector<std::string>& keys,
                    const std::vector<float*>& outs);
  static void parse(const rapidjson::Value& object, Allocator& allocator, const std::vector<std::string>& keys,
                    const std::vector<std::string*>& outs);
};

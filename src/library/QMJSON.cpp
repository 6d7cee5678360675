/*
 * Converts between JSON text and the engine's types. Outward, toJSON builds a rapidjson tree from
 * an engine value by recursion and writes it without extra white space. Inward, three parse
 * overloads for int, float and string targets pair a list of keys with a list of pointers through
 * copyMembers. A member that is absent or of the wrong kind leaves its target alone, so callers
 * put their defaults there before parsing.
 */
#include "library/QMJSON.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

rapidjson::Document QMJSON::parse(const std::string& text, std::string* error) {
  return engine::json::parse(text, error);
}

bool QMJSON::isJSON(const std::string& text) { return !parse(text).HasParseError(); }

std::string QMJSON::toJSON(const engine::Value& v) {
  rapidjson::Document document;
  // The tree takes its memory from the document's allocator, so the document is declared first and
  // outlives it.
  rapidjson::Value converted = value(v, document.GetAllocator());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  converted.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

rapidjson::Value QMJSON::value(const engine::Value& v, Allocator& allocator) {
  using Type = engine::Value::Type;
  switch (v.getType()) {
    case Type::INTEGER: return rapidjson::Value(v.asInt());
    case Type::UNSIGNED: return rapidjson::Value(v.asUnsignedInt());
    case Type::FLOAT:
    case Type::DOUBLE: return rapidjson::Value(v.asDouble());
    case Type::BOOLEAN: return rapidjson::Value(v.asBool());
    case Type::STRING: return value(v.asString(), allocator);
    case Type::VECTOR: {
      rapidjson::Value array(rapidjson::kArrayType);
      // PushBack takes over the contents of the temporary instead of copying them; the allocator
      // is there for growing the array.
      for (const auto& element : v.asValueVector()) array.PushBack(value(element, allocator), allocator);
      return array;
    }
    case Type::MAP: {
      rapidjson::Value object(rapidjson::kObjectType);
      for (const auto& [key, element] : v.asValueMap()) {
        object.AddMember(value(key, allocator), value(element, allocator), allocator);
      }
      return object;
    }
    case Type::NONE:
    case Type::INT_KEY_MAP: break;
  }
  // An empty value and a map with integer keys both become null, also when nested in an array or
  // object.
  return rapidjson::Value(rapidjson::kNullType);
}

rapidjson::Value QMJSON::value(const std::string& text, Allocator& allocator) {
  rapidjson::Value result;
  // Passing the allocator makes rapidjson copy the characters; otherwise the value would point
  // into text, which may be gone before the tree is written. The explicit length keeps embedded
  // zero characters.
  result.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
  return result;
}

namespace {

template <typename Out, typename Read>
void copyMembers(const rapidjson::Value& object, const std::vector<std::string>& keys, const std::vector<Out*>& outs,
                 Read read) {
  if (!object.IsObject()) return;
  // Lists of unequal length are cut to the shorter: with three keys and two pointers the third key
  // is ignored.
  const size_t count = std::min(keys.size(), outs.size());
  for (size_t i = 0; i < count; ++i) {
    // The lookup key merely refers to the characters of keys[i], so it needs no allocator and must
    // not outlive this search.
    auto it = object.FindMember(rapidjson::Value(keys[i].c_str(), static_cast<rapidjson::SizeType>(keys[i].size())));
    if (it == object.MemberEnd() || !outs[i]) continue;
    read(keys[i], it->value, outs[i]);
  }
}

}  // namespace

void QMJSON::parse(const rapidjson::Value& object, Allocator&, const std::vector<std::string>& keys,
                   const std::vector<int*>& outs) {
  copyMembers(object, keys, outs, [](const std::string& key, const rapidjson::Value& v, int* out) {
    // 3.9 is stored as 3 and −3.9 as −3, while 3000000000 keeps the default and is logged. A value
    // that is not a number is passed over silently.
    if (v.IsInt()) {
      *out = v.GetInt();
    } else if (v.IsNumber()) {
      // Fractions truncate toward zero; a number no int can hold keeps the default rather than wrapping.
      const double number = v.GetDouble();
      // The bounds lie one outside the int range and are exclusive because the cast truncates:
      // 2147483647.9 still gives 2147483647, and −2147483648.5 gives −2147483648.
      if (number > -2147483649.0 && number < 2147483648.0) {
        *out = static_cast<int>(number);
      } else {
        engine::log::warn("JSON: \"%s\" is outside the integer range; its default %d stays", key.c_str(), *out);
      }
    }
  });
}

void QMJSON::parse(const rapidjson::Value& object, Allocator&, const std::vector<std::string>& keys,
                   const std::vector<float*>& outs) {
  copyMembers(object, keys, outs, [](const std::string& key, const rapidjson::Value& v, float* out) {
    if (!v.IsNumber()) return;
    const double number = v.GetDouble();
    // Checked as a double, before the cast, since converting a value beyond float's range is
    // undefined. 1e39 is refused, and fabs covers −1e39 as well.
    if (std::fabs(number) <= std::numeric_limits<float>::max()) {
      *out = static_cast<float>(number);
    } else {
      engine::log::warn("JSON: \"%s\" is outside the float range; its default %g stays", key.c_str(), double(*out));
    }
  });
}

void QMJSON::parse(const rapidjson::Value& object, Allocator&, const std::vector<std::string>& keys,
                   const std::vector<std::string*>& outs) {
  copyMembers(object, keys, outs, [](const std::string&, const rapidjson::Value& v, std::string* out) {
    // Numbers are not turned into text: a 5 leaves the string as it was.
    if (v.IsString()) out->assign(v.GetString(), v.GetStringLength());
  });
}

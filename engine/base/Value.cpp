/*
 * Implements a tagged variant in which _type says which storage counts: the scalar union, the
 * string or one of three heap-held containers. Copies are deep, and both assignments go through a
 * temporary, then clear and moveFrom. The scalar conversions mostly funnel through asDouble and
 * are then clamped to the target type, while asInt and asUnsignedInt handle integers directly.
 * Equality and the text dump recurse through nested containers.
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {
const ValueVector EMPTY_VECTOR;
const ValueMap EMPTY_MAP;
const ValueMapIntKey EMPTY_INT_KEY_MAP;
// Writable containers handed out for a Value of another type; reset before each use.
ValueVector g_scratchVector;
ValueMap g_scratchMap;
ValueMapIntKey g_scratchIntKeyMap;

// Formats a number with no trailing zeros ("1.5", "3", "0.1").
std::string formatNumber(double v, int precision) {
  // Spelled out here because printf's text for NaN and infinity can vary between platforms, for
  // example in the sign of a NaN.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
  return buffer;
}

double parseDouble(const std::string& s) {
  if (s == "true") return 1;
  if (s == "false") return 0;
  const char* begin = s.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // strtod reads the longest numeric prefix, so "12px" gives 12, while "px" consumes nothing and
  // gives 0.
  if (end == begin) return 0;
  return v;
}

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined. 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT_MAX.
int clampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

unsigned clampToUnsigned(double v) {
  // NaN needs its own test, as it fails every ordered comparison and would otherwise reach the
  // cast.
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= static_cast<double>(UINT_MAX)) return UINT_MAX;
  return static_cast<unsigned>(v);
}
}  // namespace

const Value Value::Null;

Value::Value() = default;
Value::Value(int v) : _type(Type::INTEGER) { _scalar.i = v; }
Value::Value(unsigned v) : _type(Type::UNSIGNED) { _scalar.u = v; }
Value::Value(float v) : _type(Type::FLOAT) { _scalar.f = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _scalar.d = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _scalar.b = v; }
// A null pointer becomes an empty string, so the type is STRING and isNull() is false.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(std::string&& v) : _type(Type::STRING), _string(std::move(v)) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP), _intKeyMap(std::make_unique<ValueMapIntKey>(v)) {}
Value::Value(ValueMapIntKey&& v)
    : _type(Type::INT_KEY_MAP), _intKeyMap(std::make_unique<ValueMapIntKey>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept { moveFrom(std::move(other)); }
Value::~Value() = default;

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Copy first: `other` may live inside this value's own container.
    Value copy(other);
    // moveFrom does not release what the target owns under other types, so the value is emptied
    // first. By now the copy is complete, and destroying `other` along with the old container does
    // no harm.
    clear();
    moveFrom(std::move(copy));
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // The source may be an element of this value's own vector or map, as in v =
    // std::move(v.asValueVector()[0]). Its content is taken out before clear() destroys that
    // container.
    Value taken;
    taken.moveFrom(std::move(other));
    clear();
    moveFrom(std::move(taken));
  }
  return *this;
}

void Value::clear() {
  _type = Type::NONE;
  _scalar.d = 0;
  _string.clear();
  _vector.reset();
  _map.reset();
  _intKeyMap.reset();
}

void Value::copyFrom(const Value& other) {
  _type = other._type;
  _scalar = other._scalar;
  _string = other._string;
  // Containers the source lacks are left untouched here, so the target must start out empty, as it
  // does in the copy constructor.
  if (other._vector) _vector = std::make_unique<ValueVector>(*other._vector);
  if (other._map) _map = std::make_unique<ValueMap>(*other._map);
  if (other._intKeyMap) _intKeyMap = std::make_unique<ValueMapIntKey>(*other._intKeyMap);
}

void Value::moveFrom(Value&& other) noexcept {
  _type = other._type;
  _scalar = other._scalar;
  _string = std::move(other._string);
  _vector = std::move(other._vector);
  _map = std::move(other._map);
  _intKeyMap = std::move(other._intKeyMap);
  // The moved-from pointers are already null, but a moved-from string has unspecified content, so
  // the source is reset by hand to a proper null Value.
  other._type = Type::NONE;
  other._scalar.d = 0;
  other._string.clear();
}

bool Value::isNumber() const {
  // BOOLEAN is left out, although asDouble turns it into 0 or 1.
  return _type == Type::INTEGER || _type == Type::UNSIGNED || _type == Type::FLOAT || _type == Type::DOUBLE;
}

double Value::asDouble() const {
  switch (_type) {
    case Type::INTEGER: return _scalar.i;
    case Type::UNSIGNED: return _scalar.u;
    case Type::FLOAT: return _scalar.f;
    case Type::DOUBLE: return _scalar.d;
    case Type::BOOLEAN: return _scalar.b ? 1 : 0;
    case Type::STRING: return parseDouble(_string);
    default: return 0;
  }
}

int Value::asInt() const {
  switch (_type) {
    case Type::INTEGER: return _scalar.i;
    case Type::UNSIGNED: return _scalar.u > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(_scalar.u);
    case Type::STRING: {
      // Integers parse exactly (no trip through double); anything else falls back to the double value.
      const char* begin = _string.c_str();
      char* end = nullptr;
      // strtol sets errno on overflow but does not clear it on success, so a stale error would
      // look like a failed parse.
      errno = 0;
      long v = std::strtol(begin, &end, 10);
      // The whole string must be an integer. "12" passes, while "12.7" stops at the point and
      // takes the fallback, which truncates 12.7 to 12.
      if (end != begin && *end == '\0' && errno == 0) return clampToInt(static_cast<double>(v));
      return clampToInt(parseDouble(_string));
    }
    default: return clampToInt(asDouble());
  }
}

unsigned Value::asUnsignedInt() const {
  switch (_type) {
    case Type::UNSIGNED: return _scalar.u;
    case Type::INTEGER: return _scalar.i < 0 ? 0u : static_cast<unsigned>(_scalar.i);
    default: return clampToUnsigned(asDouble());
  }
}

float Value::asFloat() const {
  if (_type == Type::FLOAT) return _scalar.f;
  // Like asInt, a number beyond the type's range holds at its limit (the plain conversion is undefined there).
  const double v = asDouble();
  // NaN fails both comparisons and passes through as NaN. An infinite double ends up at FLT_MAX,
  // but a held float infinity has already been returned unchanged.
  if (v > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (v < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(v);
}

bool Value::asBool() const {
  switch (_type) {
    case Type::BOOLEAN: return _scalar.b;
    // Text that is not a number parses as 0, so "yes" is false, while "0.5" is true.
    case Type::STRING: return _string == "true" || (_string != "false" && parseDouble(_string) != 0);
    default: return asDouble() != 0;
  }
}

std::string Value::asString() const {
  switch (_type) {
    case Type::STRING: return _string;
    case Type::INTEGER: return std::to_string(_scalar.i);
    case Type::UNSIGNED: return std::to_string(_scalar.u);
    // Seven digits hide the noise of float storage: 0.1f widens to about 0.10000000149 and still
    // prints as "0.1".
    case Type::FLOAT: return formatNumber(_scalar.f, 7);
    case Type::DOUBLE: return formatNumber(_scalar.d, 15);
    case Type::BOOLEAN: return _scalar.b ? "true" : "false";
    default: return "";
  }
}

const ValueVector& Value::asValueVector() const { return _vector ? *_vector : EMPTY_VECTOR; }
ValueVector& Value::asValueVector() {
  // For another type the result is the shared scratch vector: writing to it does not change this
  // Value or its type, and the next such call on any Value clears it. The two map accessors below
  // work the same way.
  if (_vector) return *_vector;
  g_scratchVector.clear();
  return g_scratchVector;
}
const ValueMap& Value::asValueMap() const { return _map ? *_map : EMPTY_MAP; }
ValueMap& Value::asValueMap() {
  if (_map) return *_map;
  g_scratchMap.clear();
  return g_scratchMap;
}
const ValueMapIntKey& Value::asIntKeyMap() const { return _intKeyMap ? *_intKeyMap : EMPTY_INT_KEY_MAP; }
ValueMapIntKey& Value::asIntKeyMap() {
  if (_intKeyMap) return *_intKeyMap;
  g_scratchIntKeyMap.clear();
  return g_scratchIntKeyMap;
}

bool Value::operator==(const Value& other) const {
  // No conversion takes place, so Value(1) differs from both Value(1u) and Value(1.0).
  if (_type != other._type) return false;
  switch (_type) {
    case Type::NONE: return true;
    case Type::INTEGER: return _scalar.i == other._scalar.i;
    case Type::UNSIGNED: return _scalar.u == other._scalar.u;
    case Type::FLOAT: return _scalar.f == other._scalar.f;
    case Type::DOUBLE: return _scalar.d == other._scalar.d;
    case Type::BOOLEAN: return _scalar.b == other._scalar.b;
    case Type::STRING: return _string == other._string;
    // In this const method the const overloads are chosen, so comparing never touches the scratch
    // containers.
    case Type::VECTOR: return asValueVector() == other.asValueVector();
    case Type::MAP: return asValueMap() == other.asValueMap();
    case Type::INT_KEY_MAP: return asIntKeyMap() == other.asIntKeyMap();
  }
  return false;
}

std::string Value::getDescription() const {
  std::ostringstream out;
  switch (_type) {
    case Type::NONE: out << "null"; break;
    case Type::STRING: out << '"' << _string << '"'; break;
    case Type::VECTOR: {
      out << '[';
      bool first = true;
      for (const Value& v : asValueVector()) {
        // Each nested value prints itself, so a vector of 1 and "a" gives [1, "a"].
        out << (first ? "" : ", ") << v.getDescription();
        first = false;
      }
      out << ']';
      break;
    }
    case Type::MAP: {
      out << '{';
      bool first = true;
      // std::map iterates in key order, so equal maps give the same text whatever the order of
      // insertion.
      for (const auto& [k, v] : asValueMap()) {
        out << (first ? "" : ", ") << '"' << k << "\": " << v.getDescription();
        first = false;
      }
      out << '}';
      break;
    }
    case Type::INT_KEY_MAP: {
      out << '{';
      bool first = true;
      for (const auto& [k, v] : asIntKeyMap()) {
        out << (first ? "" : ", ") << k << ": " << v.getDescription();
        first = false;
      }
      out << '}';
      break;
    }
    default: out << asString(); break;
  }
  return out.str();
}

}  // namespace engine

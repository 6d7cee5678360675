#pragma once
// A copyable variant for configuration data: scalars, strings, arrays and maps of Values.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;  // ordered iteration
using ValueMapIntKey = std::map<int, Value>;

class Value {
public:
  enum class Type { NONE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

  Value();
  explicit Value(int v);
  explicit Value(unsigned v);
  explicit Value(float v);
  explicit Value(double v);
  explicit Value(bool v);
  explicit Value(const char* v);
  explicit Value(const std::string& v);
  explicit Value(std::string&& v);
  explicit Value(const ValueVector& v);
  explicit Value(ValueVector&& v);
  explicit Value(const ValueMap& v);
  explicit Value(ValueMap&& v);
  explicit Value(const ValueMapIntKey& v);
  explicit Value(ValueMapIntKey&& v);
  Value(const Value& other);
  Value(Value&& other) noexcept;
  ~Value();

  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;

  Type getType() const { return _type; }
  bool isNull() const { return _type == Type::NONE; }
  bool isNumber() const;

  // Conversions: numbers convert between each other (float to int truncates toward zero), booleans are 0 or 1,
  // strings are parsed ("12", "1.5", "true"/"false"; unparsable gives 0 / false), containers and None give 0,
  // false or "". A number beyond int's or float's range holds at that type's limit. asString formats numbers
  // without trailing zeros ("1.5", "3").
  int asInt() const;
  unsigned asUnsignedInt() const;
  float asFloat() const;
  double asDouble() const;
  bool asBool() const;
  std::string asString() const;

  // Containers: the held container, or an empty one when the Value holds another type.
  const ValueVector& asValueVector() const;
  ValueVector& asValueVector();
  const ValueMap& asValueMap() const;
  ValueMap& asValueMap();
  const ValueMapIntKey& asIntKeyMap() const;
  ValueMapIntKey& asIntKeyMap();

  // Same type and equal content (containers compared deeply).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  // A readable dump for logs and tests.
  std::string getDescription() const;

  static const Value Null;

private:
  void clear();
  void copyFrom(const Value& other);
  void moveFrom(Value&& other) noexcept;

  Type _type = Type::NONE;
  union {
    int i;
    unsigned u;
    float f;
    double d;
    bool b;
  } _scalar{};
  std::string _string;
  std::unique_ptr<ValueVector> _vector;
  std::unique_ptr<ValueMap> _map;
  std::unique_ptr<ValueMapIntKey> _intKeyMap;
};

}  // namespace engine

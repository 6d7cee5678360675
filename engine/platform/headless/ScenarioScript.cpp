/*
 * Turns script text into checked lines and, while a script runs, works out references and
 * expectations against a JSON dump. read takes in a bounded text, parse splits it and rejects
 * malformed lines before one of them can run, and the resolve functions replace @ references
 * later, when there is a dump to look in. evaluateExpect then compares a field with JSON text, the
 * form that resolveExpectValue produces. The functions share no mutable state: results go through
 * out parameters, and a failure is a false return with a message, except in parseNumber and
 * lookup, which give no message.
 */
#include "engine/platform/headless/ScenarioScript.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>

#include "engine/base/Json.h"
#include "engine/base/NumberText.h"

namespace engine {

namespace {

// Newline is not listed because parse has already cut the text at '\n'; '\r' is, so a script with
// CRLF line ends gives the same tokens as one with LF.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Splits at blanks; a token starting with '"' runs to the matching unescaped '"' (quotes kept).
bool tokenize(const std::string& line, std::vector<std::string>* tokens, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    // A quoted token ends right after its closing quote, with no blank needed, so "a"b gives two
    // tokens. A backslash skips two characters, which keeps \" inside the string; when it is the
    // last character the index passes the end, and the check below reports the string as
    // unterminated.
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
      if (i >= line.size()) {
        *error = "unterminated string";
        return false;
      }
      ++i;
    } else {
      while (i < line.size() && !isSpace(line[i])) ++i;
    }
    tokens->push_back(line.substr(start, i - start));
  }
  return true;
}

// Operators are matched as whole tokens, so blanks around them are required: a==1 is one token and
// matches nothing, while < and <= cannot be confused whatever their order here.
const char* const OPERATORS[] = {"==", "!=", "<", "<=", ">", ">=", "contains"};

bool isOperator(const std::string& op) {
  return std::find(std::begin(OPERATORS), std::end(OPERATORS), op) != std::end(OPERATORS);
}

// Numbers from game floats pass through float precision; this tolerance keeps "0.1" equal to 0.1f.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// Numbers are compared with the tolerance at every depth, so arrays and objects of floats match
// too. Arrays must agree in order, objects need not; equal member counts plus finding each member
// of a in b rule out extra members on either side. Other pairs of unlike types are unequal, so the
// string "1" is not the number 1.
bool valuesEqual(const rapidjson::Value& a, const rapidjson::Value& b) {
  if (a.IsNumber() && b.IsNumber()) return nearlyEqual(a.GetDouble(), b.GetDouble());
  if (a.GetType() != b.GetType()) return false;
  if (a.IsArray()) {
    if (a.Size() != b.Size()) return false;
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
      if (!valuesEqual(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.IsObject()) {
    if (a.MemberCount() != b.MemberCount()) return false;
    for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
      auto other = b.FindMember(it->name);
      if (other == b.MemberEnd() || !valuesEqual(it->value, other->value)) return false;
    }
    return true;
  }
  return a == b;
}

// Splits "@path", "@path+N" or "@path-N" (the path ends at the first '+' or '-').
bool splitReference(const std::string& arg, std::string* path, double* offset, bool* hasOffset, std::string* error) {
  // The search starts at 1 to pass the '@', and the sign stays with the offset: @a.b-2.5 gives the
  // path a.b and the offset -2.5. A field whose name holds '+' or '-' therefore cannot be reached
  // by a reference.
  size_t sign = arg.find_first_of("+-", 1);
  *path = arg.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
  *hasOffset = sign != std::string::npos;
  *offset = 0;
  if (*hasOffset && !ScenarioScript::parseNumber(arg.substr(sign), offset)) {
    *error = "bad offset in '" + arg + "' (use @field+N or @field-N)";
    return false;
  }
  // Empty path parts are refused here so that parse can reject them with a line number; lookup
  // would only answer that the field is absent.
  if (path->empty() || path->front() == '.' || path->back() == '.' || path->find("..") != std::string::npos) {
    *error = "'" + arg + "' names no field (use @field, @field+N or @field-N)";
    return false;
  }
  return true;
}

std::string formatNumber(double value) {
  // Whole values print without a fraction, so 3.0 becomes "3". The 1e15 bound keeps the cast
  // within the range of long long.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return shortestNumberText(value);
}

}  // namespace

const std::map<std::string, ScriptCommandSpec>& ScenarioScript::builtinCommands() {
  // Each entry gives the least and most arguments, the usage text and the zero-based positions
  // that must be numeric. An optional position may be listed too, as FINGER is at 2, because parse
  // skips those a line leaves out. The counts for expect are not consulted there, since parse
  // handles that command separately.
  static const std::map<std::string, ScriptCommandSpec> commands = {
      {"wait", {1, 1, "wait SECONDS", {0}}},
      {"frames", {1, 1, "frames N", {0}}},
      {"tap", {2, 2, "tap X Y", {0, 1}}},
      {"press", {2, 3, "press X Y [FINGER]", {0, 1, 2}}},
      {"move", {2, 3, "move X Y [FINGER]", {0, 1, 2}}},
      {"release", {0, 1, "release [FINGER]", {0}}},
      {"drag", {5, 5, "drag X1 Y1 X2 Y2 SECONDS", {0, 1, 2, 3, 4}}},
      {"key", {1, 1, "key back", {}}},
      {"background", {0, 0, "background", {}}},
      {"foreground", {0, 0, "foreground", {}}},
      {"dump", {0, 0, "dump", {}}},
      {"expect", {3, 3, "expect FIELD OP VALUE", {}}},
      {"quit", {0, 0, "quit", {}}},
  };
  return commands;
}

bool ScenarioScript::parseNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The end check makes the whole token count: "12px" fails, and so does a lone "+", of which
  // nothing is consumed. The isfinite test refuses "inf", "nan" and overflowing text such as
  // 1e999. On failure *out keeps its old value.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ScenarioScript::read(std::istream& in, std::string* text, std::string* error) {
  text->clear();
  char chunk[64 * 1024];
  try {
    while (in) {
      in.read(chunk, sizeof chunk);
      // The last read usually comes up short and sets the fail bit, but its bytes still belong to
      // the script, so gcount decides how much to take. The size is tested before appending, hence
      // *text never grows past the limit, and a script of exactly MAX_SCRIPT_BYTES passes.
      const size_t got = static_cast<size_t>(in.gcount());
      if (text->size() + got > MAX_SCRIPT_BYTES) {
        *error = "the script is longer than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
        text->clear();
        return false;
      }
      text->append(chunk, got);
    }
  } catch (const std::exception&) {
    in.setstate(std::ios::badbit);
  }
  // Reaching the end of the input sets the eof and fail bits but not bad, so a normal end does not
  // count as an error.
  if (in.bad()) {
    *error = "the script cannot be read";
    text->clear();
    return false;
  }
  return true;
}

bool ScenarioScript::parse(const std::string& text, const std::string& name,
                           const std::map<std::string, ScriptCommandSpec>& commands, std::vector<ScriptLine>* lines,
                           std::string* error) {
  // Lines are appended as they pass, so after a failure *lines still holds the ones before the bad
  // line; only a true return means the script is complete.
  lines->clear();
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++number;
    // The length is measured before trimming and before comments are dropped, so indentation, a
    // '\r' and comment text count towards the limit.
    if (end - pos > MAX_LINE_BYTES) {
      *error = name + ":" + std::to_string(number) + ": the line is longer than " + std::to_string(MAX_LINE_BYTES) +
               " bytes";
      return false;
    }
    std::string raw = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (raw.empty() || raw[0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    // The result is always false, so a check can set the located message and leave parse in one
    // statement.
    auto where = [&](const std::string& message) {
      *error = name + ":" + std::to_string(number) + ": " + message;
      return false;
    };
    std::vector<std::string> tokens;
    std::string tokenError;
    if (!tokenize(raw, &tokens, &tokenError)) return where(tokenError + " in \"" + raw + "\"");
    ScriptLine line;
    line.number = number;
    // raw is trimmed and not empty here, so there is at least one token.
    line.command = tokens[0];
    auto spec = commands.find(line.command);
    if (spec == commands.end()) return where("unknown command '" + line.command + "'");
    const ScriptCommandSpec& s = spec->second;
    if (line.command == "expect") {
      // The value is the rest of the line, so JSON with blanks stays one argument.
      if (tokens.size() < 4) return where("expected: " + s.usage);
      if (!isOperator(tokens[2])) {
        return where("unknown operator '" + tokens[2] + "' (use ==, !=, <, <=, >, >= or contains)");
      }
      // The value is cut from the raw text and not joined from tokens, which would lose the blanks
      // between them: expect a == {"k": 1} gives the value {"k": 1}.
      size_t opAt = raw.find(tokens[2], raw.find(tokens[1]) + tokens[1].size());
      line.args = {tokens[1], tokens[2], trim(raw.substr(opAt + tokens[2].size()))};
      const std::string& value = line.args[2];
      if (value[0] == '@') {
        std::string path, referenceError;
        double offset = 0;
        bool hasOffset = false;
        // A quoted string starts with '"' and so is not taken for a reference. In a bare one a
        // blank is refused: @a + 1 is an error and has to be written @a+1.
        if (value.find_first_of(" \t") != std::string::npos) {
          return where("'" + value + "' names no field (write a string that starts with @ in quotes)");
        }
        if (!splitReference(value, &path, &offset, &hasOffset, &referenceError)) return where(referenceError);
      }
    } else {
      line.args.assign(tokens.begin() + 1, tokens.end());
      // A field reference that cannot name a field is a malformed line, found before anything runs.
      for (const std::string& arg : line.args) {
        std::string path, referenceError;
        double offset = 0;
        bool hasOffset = false;
        if (arg[0] == '@' && !splitReference(arg, &path, &offset, &hasOffset, &referenceError)) {
          return where(referenceError);
        }
      }
      int n = static_cast<int>(line.args.size());
      if (n < s.minArgs || (s.maxArgs >= 0 && n > s.maxArgs)) return where("expected: " + s.usage);
      for (int index : s.numeric) {
        if (index >= n) continue;
        const std::string& arg = line.args[static_cast<size_t>(index)];
        double ignored = 0;
        // A reference passes without a number check because its value is known only once there is
        // a dump. Tokens keep their quotes, so a quoted "5" is not a number.
        if (arg[0] != '@' && !parseNumber(arg, &ignored)) {
          return where("'" + arg + "' is not a number (" + s.usage + ")");
        }
      }
      if (line.command == "key" && line.args[0] != "back") {
        return where("unknown key '" + line.args[0] + "' (only: key back)");
      }
    }
    lines->push_back(std::move(line));
    if (end == text.size()) break;
  }
  return true;
}

// Walks one dotted part per turn: popups.0.type takes the member popups, its element 0 and that
// element's type. An empty part finds nothing, which covers an empty path and a trailing dot. The
// result points into root, so it must not be used after the dump is changed or destroyed.
const rapidjson::Value* ScenarioScript::lookup(const rapidjson::Value& root, const std::string& path) {
  const rapidjson::Value* node = &root;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('.', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part.empty()) return nullptr;
    if (node->IsObject()) {
      // StringRef refers to the characters of part without copying them; part outlives the search,
      // so that is enough.
      auto it = node->FindMember(rapidjson::StringRef(part.data(), part.size()));
      if (it == node->MemberEnd()) return nullptr;
      node = &it->value;
    } else if (node->IsArray()) {
      // Only digits, and at most nine of them, reach stoul, so it cannot throw: the largest index
      // is 999999999.
      if (part.find_first_not_of("0123456789") != std::string::npos || part.size() > 9) return nullptr;
      unsigned long index = std::stoul(part);
      if (index >= node->Size()) return nullptr;
      node = &(*node)[static_cast<rapidjson::SizeType>(index)];
    } else {
      return nullptr;
    }
    if (end == path.size()) break;
    start = end + 1;
  }
  return node;
}

std::string ScenarioScript::toText(const rapidjson::Value& value) {
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  // A number by itself goes through formatNumber and not the JSON writer, so a field holding 3.0
  // reads as 3 in arguments and messages.
  if (value.IsNumber()) return formatNumber(value.GetDouble());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

bool ScenarioScript::resolveArgument(const std::string& arg, const rapidjson::Value& dump, std::string* out,
                                     std::string* error) {
  if (arg.empty() || arg[0] != '@') {
    *out = arg;
    return true;
  }
  std::string path;
  double offset = 0;
  bool hasOffset = false;
  if (!splitReference(arg, &path, &offset, &hasOffset, error)) return false;
  const rapidjson::Value* value = lookup(dump, path);
  if (!value) {
    *error = "'" + arg + "': the dump has no field " + path;
    return false;
  }
  // With a field x of 32, @x+10 gives the text "42". Without an offset any type of field is
  // accepted and becomes its toText form.
  if (hasOffset) {
    if (!value->IsNumber()) {
      *error = "'" + arg + "': " + path + " is " + toText(*value) + ", not a number";
      return false;
    }
    *out = formatNumber(value->GetDouble() + offset);
    return true;
  }
  *out = toText(*value);
  return true;
}

bool ScenarioScript::resolveExpectValue(const std::string& value, const rapidjson::Value& dump, std::string* out,
                                        std::string* error) {
  if (value.empty() || value[0] != '@') {
    *out = value;
    return true;
  }
  std::string path;
  double offset = 0;
  bool hasOffset = false;
  if (!splitReference(value, &path, &offset, &hasOffset, error)) return false;
  const rapidjson::Value* field = lookup(dump, path);
  if (!field) {
    *error = "'" + value + "': the dump has no field " + path;
    return false;
  }
  if (hasOffset) {
    if (!field->IsNumber()) {
      *error = "'" + value + "': " + path + " is " + toText(*field) + ", not a number";
      return false;
    }
    *out = formatNumber(field->GetDouble() + offset);
    return true;
  }
  // The field is written as JSON, where resolveArgument would give a string bare: a string 12
  // keeps its quotes as "12", so evaluateExpect parses it back as a string and not as a number.
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  field->Accept(writer);
  *out = std::string(buffer.GetString(), buffer.GetSize());
  return true;
}

bool ScenarioScript::evaluateExpect(const rapidjson::Value& dump, const std::string& field, const std::string& op,
                                    const std::string& value, std::string* message) {
  rapidjson::Document expected;
  // Text that does not parse as JSON becomes a string as it stands, so expect scene == Menu needs
  // no quotes, while true, null and 12 get their own types.
  if (!json::parse(expected, value)) {
    expected.SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), expected.GetAllocator());
  }
  rapidjson::Value null;
  const rapidjson::Value* found = lookup(dump, field);
  // A missing field is compared as null, so both == null and != 5 hold for it; found is kept so
  // that the message can tell "(missing)" from a real null.
  const rapidjson::Value& actual = found ? *found : null;

  bool ok = false;
  std::string why;
  if (op == "==" || op == "!=") {
    // One comparison serves both operators: for != the right side is false, so the test holds when
    // the values differ.
    ok = valuesEqual(actual, expected) == (op == "==");
  } else if (op == "contains") {
    // The field's type decides the meaning: substring, element or member name. Strings and member
    // names use toText(expected), so an unquoted 12 is found in "level 12"; elements go through
    // valuesEqual, where 12 and "12" differ.
    if (actual.IsString()) {
      ok = toText(actual).find(toText(expected)) != std::string::npos;
    } else if (actual.IsArray()) {
      for (const auto& element : actual.GetArray()) ok = ok || valuesEqual(element, expected);
    } else if (actual.IsObject()) {
      std::string name = toText(expected);
      ok = actual.FindMember(rapidjson::StringRef(name.data(), name.size())) != actual.MemberEnd();
    } else {
      why = " (contains needs a string, an array or an object)";
    }
  } else if (actual.IsNumber() && expected.IsNumber()) {
    double a = actual.GetDouble(), b = expected.GetDouble();
    // The tolerance keeps the orderings in step with ==: a field holding 0.1f is slightly above
    // 0.1, yet > 0.1 fails and <= 0.1 holds.
    bool equal = nearlyEqual(a, b);
    if (op == "<") ok = a < b && !equal;
    else if (op == "<=") ok = a < b || equal;
    else if (op == ">") ok = a > b && !equal;
    else if (op == ">=") ok = a > b || equal;
  } else if (actual.IsString() && expected.IsString()) {
    // Strings are ordered character by character, not by numeric value, so "10" comes before "9".
    int c = toText(actual).compare(toText(expected));
    ok = (op == "<" && c < 0) || (op == "<=" && c <= 0) || (op == ">" && c > 0) || (op == ">=" && c >= 0);
  } else {
    why = " (cannot order these values)";
  }
  if (!ok) {
    *message = "expect " + field + " " + op + " " + value + " failed: expected " + op + " " + toText(expected) +
               ", actual " + (found ? toText(actual) : std::string("(missing)")) + why;
  }
  return ok;
}

}  // namespace engine

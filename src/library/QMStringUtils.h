#pragma once
// Conversions and text files.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class QMStringUtils {
public:
  template <typename T>
  static std::string toString(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }
  // 0 when the text does not start with a number.
  template <typename T>
  static T toNumber(const std::string& text) {
    std::istringstream in(text);
    T value{};
    if (!(in >> value)) return T{};
    return value;
  }

  // Replaces every occurrence of `from`, left to right, never rescanning an inserted `to`. An empty `from`
  // leaves the text unchanged.
  static std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);
  // The items joined with the separator; "" for no items.
  static std::string insert(const std::vector<std::string>& items, const std::string& separator);
  // Pieces between delimiters as a line reader splits them: "" gives none, a final delimiter adds no empty piece.
  static std::vector<std::string> split(const std::string& text, char delimiter);
  // The whole file (packaged asset or absolute path); "" when it cannot be read.
  static std::string readTextFile(const std::string& path);
  // Creates or truncates the file and writes the text; false when that failed.
  static bool writeTextFile(const std::string& path, const std::string& text);
  static std::string toString(const std::vector<uint8_t>& bytes);
  // "r, g, b" with blanks anywhere; white unless there are exactly three pieces.
  static engine::Color3B toColor3B(const std::string& text);
};

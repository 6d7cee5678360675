#pragma once
// Collects engine log lines for the life of the object.

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

class LogCapture {
public:
  LogCapture() {
    engine::log::setSink([this](engine::log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { engine::log::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines containing the text.
  int count(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<std::string> lines;
};

}  // namespace testing_support

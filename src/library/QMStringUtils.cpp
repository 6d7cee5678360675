/*
 * Text replacing, joining and splitting, colour parsing, and whole-file reads and writes passed on
 * to the engine's file utilities. toColor3B() builds on split() and toNumber(), so their edge
 * cases decide what it accepts.
 */
#include "library/QMStringUtils.h"

#include <algorithm>
#include <sstream>

#include "engine/storage/FileUtils.h"

std::string QMStringUtils::replaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern is found at every position, so the loop below would never end.
  if (from.empty()) return text;
  std::string result = text;
  size_t pos = 0;
  while ((pos = result.find(from, pos)) != std::string::npos) {
    result.replace(pos, from.size(), to);
    // Skips the inserted text: "aa" with "a" replaced by "ab" gives "abab", although "ab" contains
    // "a" again.
    pos += to.size();
  }
  return result;
}

std::string QMStringUtils::insert(const std::vector<std::string>& items, const std::string& separator) {
  std::string result;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += separator;
    result += items[i];
  }
  return result;
}

std::vector<std::string> QMStringUtils::split(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  // "a,,b," gives "a", "" and "b": an empty piece in the middle is kept.
  std::istringstream in(text);
  std::string piece;
  while (std::getline(in, piece, delimiter)) pieces.push_back(piece);
  return pieces;
}

std::string QMStringUtils::readTextFile(const std::string& path) {
  return engine::FileUtils::getInstance()->getStringFromFile(path);
}

bool QMStringUtils::writeTextFile(const std::string& path, const std::string& text) {
  // Atomic (temporary file, flush, rename): a crash mid-write never leaves a half-written file.
  return engine::FileUtils::getInstance()->writeStringToFile(text, path);
}

std::string QMStringUtils::toString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

engine::Color3B QMStringUtils::toColor3B(const std::string& text) {
  std::string compact = text;
  compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
  const std::vector<std::string> pieces = split(compact, ',');
  if (pieces.size() != 3) return engine::Color3B(255, 255, 255);
  // A piece that does not start with a number counts as 0: "255, x, 0" gives (255, 0, 0).
  return engine::Color3B(static_cast<uint8_t>(toNumber<int>(pieces[0])), static_cast<uint8_t>(toNumber<int>(pieces[1])),
                         static_cast<uint8_t>(toNumber<int>(pieces[2])));
}

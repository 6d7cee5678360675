#pragma once
// Reads XML property lists (the particle descriptions) into a ValueMap, through pugixml. Input is bounded: the
// file size, the nesting depth and the number of entries, so a hostile file cannot exhaust the stack or memory.
// <real> becomes a Double, <integer> an Integer, <true/>/<false/> a Boolean, <string> and <data> Strings,
// <dict> a Map and <array> a Vector; <date> is kept as its text.

#include <string>

#include "engine/base/Value.h"

namespace engine {

class PropertyList {
public:
  static constexpr size_t MAX_BYTES = 4u << 20;
  static constexpr int MAX_DEPTH = 32;
  static constexpr size_t MAX_ENTRIES = 100000;

  // The top-level dictionary. False (and `error` set to one line naming the cause) for a document that is not
  // well-formed XML, has no top-level <dict> or breaks a bound; `out` is then empty.
  static bool parse(const std::string& xml, ValueMap& out, std::string& error);
  // Reads a file (relative = packaged asset, absolute = file system) and parses it.
  static bool parseFile(const std::string& path, ValueMap& out, std::string& error);
};

}  // namespace engine

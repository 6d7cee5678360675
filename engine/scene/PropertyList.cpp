/*
 * Turns XML property list text into a ValueMap by walking a pugixml tree. parseFile() loads the
 * bytes and hands them to parse(), which checks the size, builds the tree, finds the top
 * dictionary and runs a Reader over it. In the Reader, readDict() and readValue() call each other
 * for nested containers and share one entry counter and one error text. A failure returns false up
 * through the whole recursion, and parse() then empties the result.
 */
#include "engine/scene/PropertyList.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// One Reader serves one parse: entries and error are never reset, so a second document needs a new
// one.
struct Reader {
  size_t entries = 0;
  std::string error;

  // Returns false so callers can report and leave in one statement. The first message is kept,
  // since it names the cause.
  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  // Entry number 100000 passes and the next fails. The top dictionary goes straight to readDict()
  // and is not counted.
  bool count() {
    if (++entries > PropertyList::MAX_ENTRIES)
      return fail("more than " + std::to_string(PropertyList::MAX_ENTRIES) + " entries");
    return true;
  }

  bool readValue(const pugi::xml_node& node, int depth, Value& out) {
    if (depth > PropertyList::MAX_DEPTH) return fail("nested deeper than " + std::to_string(PropertyList::MAX_DEPTH));
    if (!count()) return false;
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
      ValueMap map;
      if (!readDict(node, depth + 1, map)) return false;
      out = Value(std::move(map));
    } else if (std::strcmp(name, "array") == 0) {
      ValueVector items;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        Value item;
        if (!readValue(child, depth + 1, item)) return false;
        items.push_back(std::move(item));
      }
      out = Value(std::move(items));
    } else if (std::strcmp(name, "real") == 0) {
      const char* text = node.child_value();
      char* end = nullptr;
      double v = std::strtod(text, &end);
      // strtod leaves end at text when it finds no number, as in an empty element. Trailing text
      // is ignored, so "1.5x" gives 1.5.
      if (end == text) return fail(std::string("<real> '") + text + "' is not a number");
      out = Value(v);
    } else if (std::strcmp(name, "integer") == 0) {
      const char* text = node.child_value();
      char* end = nullptr;
      long long v = std::strtoll(text, &end, 10);
      if (end == text) return fail(std::string("<integer> '") + text + "' is not a number");
      // Values outside 32 bits become a double, such as 3000000000. strtoll clamps still larger
      // numbers to the long long limits, which also land here.
      if (v > INT32_MAX || v < INT32_MIN) {
        out = Value(double(v));
      } else {
        out = Value(int(v));
      }
    } else if (std::strcmp(name, "true") == 0) {
      out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
      out = Value(false);
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
      out = Value(std::string(node.child_value()));
    } else {
      return fail(std::string("unknown element <") + name + ">");
    }
    return true;
  }

  bool readDict(const pugi::xml_node& dict, int depth, ValueMap& out) {
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "key") != 0)
        return fail(std::string("<") + child.name() + "> where a <key> belongs");
      std::string key = child.child_value();
      // The value is the next element after the key. Two keys in a row therefore fail in
      // readValue(), where "key" is an unknown element.
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
      if (!valueNode) return fail("key '" + key + "' has no value");
      Value value;
      if (!readValue(valueNode, depth, value)) return false;
      // A repeated key replaces the earlier value.
      out[key] = std::move(value);
      // Moves past the value so that the loop's next_sibling() lands on the following key.
      child = valueNode;
    }
    return true;
  }
};

}  // namespace

bool PropertyList::parse(const std::string& xml, ValueMap& out, std::string& error) {
  out.clear();
  error.clear();
  if (xml.size() > MAX_BYTES) {
    error = "larger than " + std::to_string(MAX_BYTES) + " bytes";
    return false;
  }
  pugi::xml_document doc;
  // No entity expansion beyond the predefined ones (pugixml never loads external entities).
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
  if (!parsed) {
    error = std::string("not well-formed XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
    return false;
  }
  pugi::xml_node root = doc.child("plist");
  pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
  if (!dict) {
    error = "no top-level <dict>";
    return false;
  }
  Reader reader;
  if (!reader.readDict(dict, 1, out)) {
    // readDict() fills out directly, so entries read before the failure must be dropped.
    out.clear();
    error = reader.error;
    return false;
  }
  return true;
}

bool PropertyList::parseFile(const std::string& path, ValueMap& out, std::string& error) {
  out.clear();
  FileUtils* files = FileUtils::getInstance();
  if (!files->isFileExist(path)) {
    error = "file not found";
    return false;
  }
  std::vector<uint8_t> data = files->getDataFromFile(path);
  if (data.empty()) {
    error = "empty or unreadable file";
    return false;
  }
  return parse(std::string(data.begin(), data.end()), out, error);
}

}  // namespace engine

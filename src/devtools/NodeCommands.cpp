/*
 * Lets a scenario script hide, show or move a single node of the running scene. Each command
 * checks its arguments, walks down from the scene by tags to find the node, and changes it
 * directly; a failed check or lookup returns false with a message and changes nothing.
 */
#include "devtools/NodeCommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/headless/ScenarioScript.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// The node at a path of tags below the running scene; nullptr with a message naming the first tag not found.
engine::Node* findByTags(const std::string& path, std::string* error) {
  engine::Node* node = engine::Director::getInstance()->getRunningScene();
  if (!node) {
    *error = "there is no running scene";
    return nullptr;
  }
  size_t start = 0;
  // For "10/11" the parts are "10" (start 0, end 2) and "11" (start 3, end 5); start then becomes
  // 6 and the loop ends. The <= makes an empty path or a trailing '/' yield an empty part for the
  // parser to judge.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    double tag = 0;
    // Whole numbers only, and within int's range before the cast below.
    if (!engine::ScenarioScript::parseNumber(part, &tag) || tag != std::floor(tag) || std::fabs(tag) > 2147483647) {
      *error = "'" + path + "' is not a path of tags (whole numbers separated by '/')";
      return nullptr;
    }
    engine::Node* child = node->getChildByTag(static_cast<int>(tag));
    if (!child) {
      *error = "no node tagged " + part + " at '" + path.substr(0, end) + "'";
      return nullptr;
    }
    node = child;
    start = end + 1;
  }
  return node;
}

// Builds the handler for both hide and show. The lambda keeps the name's pointer, not a copy, so
// callers must pass a string that outlives the command, such as a literal.
engine::HeadlessDriver::CommandHandler visibility(const char* name, bool visible) {
  return [name, visible](engine::HeadlessDriver&, const std::vector<std::string>& args, std::string* error) {
    if (args.size() != 1) {
      *error = std::string("usage: ") + name + " PATH";
      return false;
    }
    engine::Node* node = findByTags(args[0], error);
    if (node) node->setVisible(visible);
    return node != nullptr;
  };
}

bool nudge(engine::HeadlessDriver&, const std::vector<std::string>& args, std::string* error) {
  double dx = 0, dy = 0;
  if (args.size() != 3 || !engine::ScenarioScript::parseNumber(args[1], &dx) ||
      !engine::ScenarioScript::parseNumber(args[2], &dy) || std::fabs(dx) > 1e6 || std::fabs(dy) > 1e6) {
    *error = "usage: nudge PATH DX DY (DX and DY in points, at most 1000000 either way)";
    return false;
  }
  engine::Node* node = findByTags(args[0], error);
  // Added to the present position, so repeated nudges add up: 5 and then 5 again moves the node by
  // 10.
  if (node) node->setPosition(node->getPosition() + engine::Vec2(float(dx), float(dy)));
  return node != nullptr;
}

}  // namespace

void registerNodeCommands() {
  engine::HeadlessDriver::addCommand("hide", "hide PATH", visibility("hide", false));
  engine::HeadlessDriver::addCommand("show", "show PATH", visibility("show", true));
  engine::HeadlessDriver::addCommand("nudge", "nudge PATH DX DY", nudge);
}

#pragma once
// A layout record the popups use to place a row of nodes from a table.

#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

struct QMUIInfo {
  int tag = -1;    // -1 = leave the tag
  int zOrder = 0;  // 0 = leave the z order
  engine::Vec2 anchorPoint;
  engine::Vec2 position;
  std::string file;  // the image the caller builds the node from
  bool visible = true;

  QMUIInfo() = default;
  QMUIInfo(int tag, int zOrder) : tag(tag), zOrder(zOrder) {}
  QMUIInfo(int tag, const std::string& file) : tag(tag), file(file) {}
  QMUIInfo(int tag, int zOrder, const engine::Vec2& anchorPoint, const engine::Vec2& position, const std::string& file)
      : tag(tag), zOrder(zOrder), anchorPoint(anchorPoint), position(position), file(file) {}
  QMUIInfo(int tag, const engine::Vec2& anchorPoint, const engine::Vec2& position, const std::string& file)
      : tag(tag), anchorPoint(anchorPoint), position(position), file(file) {}
  QMUIInfo(int tag, const engine::Vec2& anchorPoint, const engine::Vec2& position, const std::string& file,
           bool visible)
      : tag(tag), anchorPoint(anchorPoint), position(position), file(file), visible(visible) {}
  QMUIInfo(const engine::Vec2& anchorPoint, const engine::Vec2& position, const std::string& file)
      : anchorPoint(anchorPoint), position(position), file(file) {}
  explicit QMUIInfo(const std::string& file) : file(file) {}

  // Tag (unless -1), z order (unless 0), anchor, position and visibility; `file` is not used here.
  void apply(engine::Node* node) const;
};

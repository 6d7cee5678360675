/*
 * Copies a layout record onto a node the caller has built; null is ignored.
 */
#include "library/QMUIInfo.h"

#include "engine/scene/Node.h"

void QMUIInfo::apply(engine::Node* node) const {
  if (!node) return;
  if (tag != -1) node->setTag(tag);
  if (zOrder != 0) node->setLocalZOrder(zOrder);
  node->setAnchorPoint(anchorPoint);
  node->setPosition(position);
  node->setVisible(visible);
}

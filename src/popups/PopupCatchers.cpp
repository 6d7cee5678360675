/*
 * Stacks two touch nodes by order of adding: the blocker comes second, so it lies above the
 * outside catcher and gets panel taps first.
 */
#include "popups/PopupCatchers.h"

#include "engine/ui/Widget.h"
#include "library/QMNodeUtils.h"

engine::Node* addOutsideTapCatchers(engine::Node* popup, const engine::Node* panel,
                                    const std::function<void()>& onOutsideTap) {
  if (!popup) return nullptr;
  auto* outside = QMNodeUtils::createTouchNode();
  if (outside) {
    outside->addClickEventListener([onOutsideTap](engine::Ref*) {
      if (onOutsideTap) onOutsideTap();
    });
    popup->addChild(outside);
  }
  if (panel) {
    if (auto* blocker = QMNodeUtils::createTouchNode()) {
      // The panel's coordinates are used unconverted, so its parent's origin must coincide with
      // the popup's.
      blocker->setAnchorPoint(panel->getAnchorPoint());
      blocker->setPosition(panel->getPosition());
      blocker->setContentSize(panel->getContentSize());
      popup->addChild(blocker);
    }
  }
  return outside;
}

/*
 * Builds a popup as a window-sized node with two layers, fades the lower one and takes the popup
 * off its parent. The init steps create the layers after the node itself is ready, and the add
 * methods then fill them. Both layers are kept as plain pointers and are owned through the node
 * tree. A fade also holds the screen-wide touch lock of QMDirector while it runs.
 */
#include "popups/QMBasePopup.h"

#include "data/QMDirector.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "library/QMNodeUtils.h"

QMBasePopup::QMBasePopup() {
  setAnchorPoint(engine::Vec2(0, 0));
  setPosition(0, 0);
  if (engine::Director::hasInstance()) setContentSize(engine::Director::getInstance()->getWinSize());
}

bool QMBasePopup::init() {
  if (!engine::Node::init()) return false;
  QMNodeUtils::createWinSizeNode(this);
  initBackgroundView();
  initContentView();
  return true;
}

void QMBasePopup::initBackgroundView() {
  backgroundView = engine::ui::Layout::create();
  backgroundView->setAnchorPoint(engine::Vec2(0, 0));
  backgroundView->setPosition(0, 0);
  backgroundView->setContentSize(engine::Director::getInstance()->getWinSize());
  addChild(backgroundView, -1);
}

void QMBasePopup::initContentView() {
  contentView = QMNodeUtils::createWinSizeNode(engine::Node::create());
  addChild(contentView, 1);
}

void QMBasePopup::addBackgroundChild(engine::Node* node, int zOrder, int tag) {
  // Nothing is added before the layer exists. A node tagged 5 that is added with tag 9 keeps 5;
  // one tagged −1 gets 9.
  if (!node || !backgroundView) return;
  backgroundView->addChild(node, zOrder, node->getTag() != -1 ? node->getTag() : tag);
}

void QMBasePopup::addContentChild(engine::Node* node, int zOrder, int tag) {
  if (!node || !contentView) return;
  contentView->addChild(node, zOrder, node->getTag() != -1 ? node->getTag() : tag);
}

void QMBasePopup::dismiss() {
  // A popup is most often dismissed from one of its own listeners, whose callable (and captures) the popup
  // holds; the caller is still running after this returns. Keep the popup until the frame ends instead of
  // freeing it with its parent's reference.
  retain();
  autorelease();
  // The listener runs while the popup still has its parent, so it can still reach the surrounding
  // nodes.
  if (onDismissListener) onDismissListener(this);
  removeFromParent();
}

void QMBasePopup::runBackgroundFadeAction(const Callback& callback, float duration, uint8_t fromOpacity,
                                          uint8_t toOpacity) {
  // Without a background layer nothing runs, the callback included, and touch is not locked.
  if (!backgroundView) return;
  QMNodeUtils::recursiveCascadeOpacityEnabled(backgroundView, true);
  QMDirector::getInstance()->setScreenTouchLocked(true);
  backgroundView->setOpacity(fromOpacity);
  backgroundView->runAction(
      engine::Sequence::create({engine::FadeTo::create(duration, toOpacity), engine::CallFunc::create([this, callback] {
                                  // Touch is released before the callback, so a callback that
                                  // starts another fade can lock it again without this one undoing
                                  // that.
                                  QMDirector::getInstance()->setScreenTouchLocked(false);
                                  // The callback may drop the last other reference to the popup;
                                  // this one holds it until the callback has returned.
                                  engine::RefPtr<QMBasePopup> self(this);
                                  if (callback) callback();
                                })}));
}

void QMBasePopup::runBackgroundFadeInAction(const Callback& callback, float duration) {
  runBackgroundFadeAction(callback, duration, 0, 255);
}

void QMBasePopup::runBackgroundFadeOutAction(const Callback& callback, float duration) {
  runBackgroundFadeAction(callback, duration, 255, 0);
}

#pragma once
// The maker's generic popup: a window-sized node with a background layer (z −1) that can paint a colour and a
// content layer (z 1) that holds the widgets, a background fade and a dismiss that tells its listener.

#include <functional>

#include "app/QMNodeListener.h"
#include "engine/scene/Node.h"

namespace engine::ui {
class Layout;
}

class QMBasePopup : public engine::Node, public QMNodeListener {
public:
  using DismissListener = std::function<void(engine::Node*)>;
  using Callback = std::function<void()>;

  bool init() override;

  virtual void initBackgroundView();
  virtual void initContentView();
  // The node's own tag wins over `tag` unless it is −1.
  virtual void addBackgroundChild(engine::Node* node, int zOrder, int tag);
  virtual void addContentChild(engine::Node* node, int zOrder, int tag);
  // Tells the dismiss listener, then leaves the parent.
  virtual void dismiss();
  virtual void runBackgroundFadeAction(const Callback& callback, float duration, uint8_t fromOpacity,
                                       uint8_t toOpacity);
  virtual void runBackgroundFadeInAction(const Callback& callback, float duration);
  virtual void runBackgroundFadeOutAction(const Callback& callback, float duration);
  virtual engine::ui::Layout* getBackgroundView() const { return backgroundView; }
  virtual void setBackgroundView(engine::ui::Layout* layout) { backgroundView = layout; }
  virtual engine::Node* getContentView() const { return contentView; }
  virtual void setContentView(engine::Node* node) { contentView = node; }
  virtual DismissListener getOnDismissListener() const { return onDismissListener; }
  virtual void setOnDismissListener(const DismissListener& listener) { onDismissListener = listener; }

protected:
  QMBasePopup();
  ~QMBasePopup() override = default;

  engine::ui::Layout* backgroundView = nullptr;
  engine::Node* contentView = nullptr;
  DismissListener onDismissListener;
};

/*
 * Shows an image by keeping one Scale9Sprite child fitted to the widget's content box. A loaded
 * image sets the widget's size if the widget adapts to it, and that size then goes back to the
 * renderer through onSizeChanged(). init() must have succeeded before the image setters are
 * called, because they use the renderer without checking it.
 */
#include "engine/ui/ImageView.h"

#include <new>

namespace engine::ui {

ImageView* ImageView::create() {
  auto* view = new (std::nothrow) ImageView();
  if (view && view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

ImageView* ImageView::create(const std::string& file) {
  auto* view = new (std::nothrow) ImageView();
  if (view && view->initWithFile(file)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

bool ImageView::init() {
  if (!Widget::init()) return false;
  _ignoreSize = true;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  _renderer = Scale9Sprite::create();
  if (!_renderer) return false;
  _renderer->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Z-order -1 keeps the image behind children added at order 0 or above.
  addChild(_renderer, -1);
  return true;
}

bool ImageView::initWithFile(const std::string& file) {
  if (!init()) return false;
  loadTexture(file);
  return true;
}

void ImageView::loadTexture(const std::string& file) {
  if (file.empty()) return;
  _file = file;
  _renderer->setTexture(file);
  updateContentSizeWithRenderer();
  // applyContentSize() skips the layout when the size is unchanged, so this call covers a new
  // image of equal size and a widget that keeps its own size.
  onSizeChanged();
}

void ImageView::setScale9Enabled(bool enabled) {
  if (enabled == _scale9Enabled) return;
  _scale9Enabled = enabled;
  _renderer->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE);
  // Slicing needs a size chosen by the caller. Disabling it later does not turn adapting back on.
  if (enabled) ignoreContentAdaptWithSize(false);
  onSizeChanged();
}

void ImageView::setCapInsets(const Rect& insets) { _renderer->setCapInsets(insets); }

const Rect& ImageView::getCapInsets() const { return _renderer->getCapInsets(); }

void ImageView::setRenderingType(Scale9Sprite::RenderingType type) { _renderer->setRenderingType(type); }

Scale9Sprite::RenderingType ImageView::getRenderingType() const { return _renderer->getRenderingType(); }

Size ImageView::getVirtualRendererSize() const { return _renderer ? _renderer->getOriginalSize() : getContentSize(); }

void ImageView::onSizeChanged() {
  Widget::onSizeChanged();
  if (!_renderer) return;
  const Size& size = getContentSize();
  _renderer->setContentSize(size);
  _renderer->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine::ui

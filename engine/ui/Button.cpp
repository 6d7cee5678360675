/*
 * Shows a button as three stacked sprites, for the normal, pressed and disabled looks, and
 * switches between them by visibility and scale. Loading an image sets that sprite's loaded flag,
 * fits all three to the content size and calls refreshState(), which picks the look from the
 * enabled and highlighted flags. The sprites are made in init(), so loading images or changing the
 * slicing must come after it.
 */
#include "engine/ui/Button.h"

#include <new>

namespace engine::ui {

Button* Button::create() {
  auto* button = new (std::nothrow) Button();
  if (button && button->init()) {
    button->autorelease();
    return button;
  }
  // Deleting null does nothing, so this one path serves both a failed allocation and a failed
  // init().
  delete button;
  return nullptr;
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
  auto* button = new (std::nothrow) Button();
  if (button && button->init(normalImage, pressedImage, disabledImage)) {
    button->autorelease();
    return button;
  }
  delete button;
  return nullptr;
}

bool Button::init() {
  if (!Widget::init()) return false;
  _ignoreSize = true;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  _normalRenderer = Scale9Sprite::create();
  _pressedRenderer = Scale9Sprite::create();
  _disabledRenderer = Scale9Sprite::create();
  if (!_normalRenderer || !_pressedRenderer || !_disabledRenderer) return false;
  for (Scale9Sprite* renderer : {_normalRenderer, _pressedRenderer, _disabledRenderer}) {
    renderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(renderer, -2);
  }
  setTouchEnabled(true);
  refreshState();
  return true;
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage) {
  if (!init()) return false;
  loadTextures(normalImage, pressedImage, disabledImage);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

// An empty name keeps the current image. Only the normal image also updates the button's own size;
// the pressed and disabled ones are just fitted to it.
void Button::loadTextureNormal(const std::string& file) {
  if (file.empty()) return;
  _normalRenderer->setTexture(file);
  _normalLoaded = true;
  updateContentSizeWithRenderer();
  onSizeChanged();
  refreshState();
}

void Button::loadTexturePressed(const std::string& file) {
  if (file.empty()) return;
  _pressedRenderer->setTexture(file);
  _pressedLoaded = true;
  onSizeChanged();
  refreshState();
}

void Button::loadTextureDisabled(const std::string& file) {
  if (file.empty()) return;
  _disabledRenderer->setTexture(file);
  _disabledLoaded = true;
  onSizeChanged();
  refreshState();
}

// Slicing stretches the image to a chosen size, so enabling it stops the button from taking its
// size from the image. Disabling it leaves that size setting as it is.
void Button::setScale9Enabled(bool enabled) {
  if (enabled == _scale9Enabled) return;
  _scale9Enabled = enabled;
  const auto type = enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
  for (Scale9Sprite* renderer : {_normalRenderer, _pressedRenderer, _disabledRenderer})
    renderer->setRenderingType(type);
  if (enabled) ignoreContentAdaptWithSize(false);
  onSizeChanged();
}

void Button::setCapInsets(const Rect& insets) {
  for (Scale9Sprite* renderer : {_normalRenderer, _pressedRenderer, _disabledRenderer}) renderer->setCapInsets(insets);
}

// Until a normal image is loaded there is no image size to report, so the current content size
// stands in.
Size Button::getVirtualRendererSize() const {
  return _normalRenderer && _normalLoaded ? _normalRenderer->getOriginalSize() : getContentSize();
}

// The guard covers a size change that arrives before init() has made the sprites. Their anchor is
// the centre, so a 200 by 80 button places them at (100, 40).
void Button::onSizeChanged() {
  Widget::onSizeChanged();
  if (!_normalRenderer) return;
  const Size& size = getContentSize();
  for (Scale9Sprite* renderer : {_normalRenderer, _pressedRenderer, _disabledRenderer}) {
    renderer->setContentSize(size);
    renderer->setPosition(size.width / 2, size.height / 2);
  }
}

// Disabled wins over highlighted, so a button disabled while held down shows its disabled look.
void Button::refreshState() {
  if (!_normalRenderer) return;
  if (!_enabled) {
    onPressStateChangedToDisabled();
  } else if (_highlighted) {
    onPressStateChangedToPressed();
  } else {
    onPressStateChangedToNormal();
  }
}

void Button::onPressStateChangedToNormal() {
  _normalRenderer->setVisible(_normalLoaded);
  _normalRenderer->setScale(1);
  _pressedRenderer->setVisible(false);
  _pressedRenderer->setScale(1);
  _disabledRenderer->setVisible(false);
}

// Without a pressed image the normal one is enlarged instead: a zoom of 0.1 gives scale 1.1. With
// one, the zoom applies only when the pressed action is enabled.
void Button::onPressStateChangedToPressed() {
  _disabledRenderer->setVisible(false);
  if (_pressedLoaded) {
    _normalRenderer->setVisible(false);
    _pressedRenderer->setVisible(true);
    _pressedRenderer->setScale(_pressedActionEnabled ? 1 + _zoomScale : 1);
  } else {
    _normalRenderer->setVisible(_normalLoaded);
    _normalRenderer->setScale(1 + _zoomScale);
    _pressedRenderer->setVisible(false);
  }
}

// The scales are reset because the button may come here straight from the pressed look. Without a
// disabled image the normal one stays visible, so the button does not vanish.
void Button::onPressStateChangedToDisabled() {
  _normalRenderer->setScale(1);
  _pressedRenderer->setScale(1);
  _pressedRenderer->setVisible(false);
  _disabledRenderer->setVisible(_disabledLoaded);
  _normalRenderer->setVisible(!_disabledLoaded && _normalLoaded);
}

}  // namespace engine::ui

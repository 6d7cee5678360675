/*
 * Builds a widget whose image and title sit in one contents layer, and turns the engine's touch
 * and click events into calls on two listeners. init creates the contents, then the event
 * handlers, and sets the size last, because onSizeChanged is what centres the layer, stretches the
 * image and places the title. A press scales the layer alone, so the widget's own size stays the
 * same. An empty file or text leaves image or title null, and the methods that use them test for
 * that.
 */
#include "library/QMButton.h"

#include <new>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"

using engine::Vec2;

QMButton* QMButton::create(const _Config& config) {
  auto* button = new (std::nothrow) QMButton();
  if (button && button->init(config)) {
    button->autorelease();
    return button;
  }
  delete button;
  return nullptr;
}

QMButton* QMButton::create(const std::string& file, const engine::Size& size) {
  _Config config;
  config.file = file;
  config.size = size;
  return create(config);
}

QMButton* QMButton::create(const std::string& text, const std::string& font, float fontSize) {
  _Config config;
  config.text = text;
  config.font = font;
  config.fontSize = fontSize;
  return create(config);
}

QMButton::~QMButton() {
  onClickListener = nullptr;
  onTouchListener = nullptr;
}

bool QMButton::init(const _Config& value) {
  if (!engine::ui::Widget::init()) return false;
  config = value;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  initContents();
  initListener();
  engine::Size size = config.size;
  // The image's size is used just when both sides are zero: 200 by 0 is kept as given, and a
  // button without an image stays at 0 by 0.
  if (size.width == 0 && size.height == 0 && image) size = image->getContentSize();
  // A title-only button may already have its 0 by 0 size. The direct call lays out the contents in
  // that case too, without relying on setContentSize to report an equal size.
  if (getContentSize() == size) {
    onSizeChanged();
  } else {
    setContentSize(size);
  }
  return true;
}

void QMButton::initContents() {
  contentsLayer = engine::ui::Layout::create();
  contentsLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
  contentsLayer->setPosition(0, 0);
  contentsLayer->setCascadeColorEnabled(true);
  contentsLayer->setCascadeOpacityEnabled(true);
  addChild(contentsLayer);

  if (!config.file.empty()) {
    image = engine::ui::ImageView::create(config.file);
    image->setScale9Enabled(true);
    image->ignoreContentAdaptWithSize(false);
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    contentsLayer->addChild(image);
    // Matches scale9Enabled, which starts false; setScale9Enabled(false) would return early and
    // never set this type.
    setRenderingType(engine::ui::Scale9Sprite::RenderingType::SIMPLE);
  }
  if (config.text.empty()) return;
  if (!config.font.empty()) {
    title = engine::Label::createWithTTF(config.text, config.font, config.fontSize);
  } else {
    title = engine::Label::createWithSystemFont(config.text, "", config.fontSize);
  }
  title->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  title->setAnchorPoint(Vec2(0.5f, 0.5f));
  title->setColor(engine::Color3B::WHITE);
  contentsLayer->addChild(title);
}

void QMButton::initListener() {
  setTouchEnabled(true);
  // The lambdas call the virtual handlers, so a subclass can change what a phase does without
  // registering again.
  addTouchEventListener([this](engine::Ref*, TouchEventType type) {
    switch (type) {
      case TouchEventType::BEGAN: onTouchBegan(); break;
      case TouchEventType::MOVED: onTouchMoved(); break;
      case TouchEventType::ENDED: onTouchEnded(); break;
      case TouchEventType::CANCELED: onTouchCanceled(); break;
    }
  });
  addClickEventListener([this](engine::Ref*) { onClick(); });
}

void QMButton::onSizeChanged() {
  engine::ui::Widget::onSizeChanged();
  // Before initContents has run there is no layer, and a size change has nothing to lay out.
  if (!contentsLayer) return;
  const engine::Size size = getContentSize();
  // The layer is anchored at its middle, so it scales about the button's centre: at 200 by 80 it
  // sits at (100, 40). The title has the same numbers, measured inside the layer.
  contentsLayer->setPosition(size.width * 0.5f, size.height * 0.5f);
  contentsLayer->setContentSize(size);
  if (image) image->setContentSize(size);
  updateTitlePosition();
}

void QMButton::updateTitlePosition() {
  if (!title) return;
  const engine::Size size = getContentSize();
  title->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void QMButton::onTouchBegan() {
  // The listener may remove the button from its parent, yet contentsLayer is still used
  // afterwards; this reference holds the button until the handler returns. The other handlers do
  // the same.
  engine::RefPtr<QMButton> self(this);
  if (onTouchListener) onTouchListener(this, QMTouchEventType::BEGAN);
  // Set from a base of 1 rather than multiplied, so repeated presses do not add up; the default
  // zoomScale of 0.05 gives 1.05.
  contentsLayer->setScale(1.0f + zoomScale);
}

void QMButton::onTouchMoved() {
  engine::RefPtr<QMButton> self(this);
  if (onTouchListener) onTouchListener(this, QMTouchEventType::MOVED);
}

void QMButton::onTouchEnded() {
  engine::RefPtr<QMButton> self(this);
  if (onTouchListener) onTouchListener(this, QMTouchEventType::ENDED);
  contentsLayer->setScale(1.0f);
}

void QMButton::onTouchCanceled() {
  engine::RefPtr<QMButton> self(this);
  if (onTouchListener) onTouchListener(this, QMTouchEventType::CANCELED);
  contentsLayer->setScale(1.0f);
}

void QMButton::onClick() {
  engine::RefPtr<QMButton> self(this);
  if (onClickListener) onClickListener(this);
}

void QMButton::setScale9Enabled(bool enabled) {
  if (enabled == scale9Enabled) return;
  scale9Enabled = enabled;
  setRenderingType(enabled ? engine::ui::Scale9Sprite::RenderingType::SLICE
                           : engine::ui::Scale9Sprite::RenderingType::SIMPLE);
}

void QMButton::setRenderingType(engine::ui::Scale9Sprite::RenderingType type) {
  if (image) image->setRenderingType(type);
}

engine::Label* QMButton::setTitle(const std::string& text, int fontSize) {
  // A button created without text has no label, and setting a title later does not make one.
  if (!title) return nullptr;
  if (fontSize != 0) {
    // The same test as in initContents decides which kind of label this is, so the two must stay
    // in step. A TTF label carries its size in its config, which is copied, changed and set back.
    if (!config.font.empty()) {
      engine::TTFConfig ttf = title->getTTFConfig();
      ttf.fontSize = static_cast<float>(fontSize);
      title->setTTFConfig(ttf);
    } else {
      title->setSystemFontSize(static_cast<float>(fontSize));
    }
  }
  title->setString(text);
  return title;
}

/*
 * Builds the screen-covering overlays of the desktop host and the images, text and buttons placed
 * on them. showOverlay() hangs a dim layer on the running scene with a touch and a keyboard
 * listener that stop input from reaching the game below. The owner then fills that layer through
 * the addOverlay helpers, which return nullptr when their node cannot be made, and learns through
 * onLeftScene that the layer has left the scene. Captions pass through fitTextToWidth(), which
 * measures the label again after each size change.
 */
#include "engine/platform/java/host/HostOverlay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine::java::host {

bool overlayInKorean() {
  // The application's language wins; the launch option decides while no Application exists.
  if (Application* app = Application::getInstance()) return app->getCurrentLanguageCode() == "ko";
  return launchOptions().lang == "ko";
}

Sprite* addOverlayImage(Node* parent, const std::string& name, const Vec2& position, int zOrder) {
  Sprite* sprite = Sprite::create(std::string(OVERLAY_IMAGES) + name);
  if (!sprite) return nullptr;
  sprite->setPosition(position);
  parent->addChild(sprite, zOrder);
  return sprite;
}

Rect visibleRect() {
  auto* director = Director::getInstance();
  return Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

// The layer comes back autoreleased, so the caller must add it to a parent or retain it to keep
// it.
OverlayLayer* OverlayLayer::create(const Color4B& color, float width, float height) {
  auto* layer = new (std::nothrow) OverlayLayer();
  if (layer && layer->initWithColor(color, width, height)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

void OverlayLayer::onExit() {
  LayerColor::onExit();
  // Taken out first: the owner's handler removes the layer, which must not call it again.
  std::function<void()> handler = std::move(onLeftScene);
  // A moved-from std::function may still hold a target, so it is emptied explicitly. The handler
  // then runs from the local copy and comes last, as it may drop the layer.
  onLeftScene = nullptr;
  if (handler) handler();
}

OverlayLayer* showOverlay(const Color4B& dim, const std::string& name) {
  auto* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  if (!scene) {
    log::warn("host: no running scene to show the %s overlay on", name.c_str());
    return nullptr;
  }
  Rect area = visibleRect();
  OverlayLayer* layer = OverlayLayer::create(dim, area.size.width, area.size.height);
  if (!layer) return nullptr;
  layer->setPosition(area.origin);
  layer->setName(name);
  // The overlay stands for a separate screen: nothing below it may be touched.
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Returning true claims the touch, without which there is nothing to swallow.
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [](EventKeyboard::KeyCode, Event* event) { event->stopPropagation(); };
  // The lambda holds the layer without retaining it, so this listener must not outlive the layer
  // it is bound to.
  keys->onKeyReleased = [layer](EventKeyboard::KeyCode code, Event* event) {
    event->stopPropagation();
    if (code == EventKeyboard::KeyCode::KEY_BACK && layer->onBack) {
      // Runs a copy: the handler may close the overlay and so destroy onBack while it is still
      // executing.
      std::function<void()> handler = layer->onBack;
      handler();
    }
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
  scene->addChild(layer, OVERLAY_Z_ORDER);
  return layer;
}

// Kept at 1 or more because fitTextToWidth() takes 0 or less as no limit. A visible width of 640
// gives 580.
float overlayTextWidth() { return std::max(1.0f, visibleRect().size.width - 2 * OVERLAY_TEXT_MARGIN); }

void fitTextToWidth(Label* label, float fontSize, float maxWidth) {
  if (!label) return;
  // Clears the wrapping box of an earlier fit, so the width measured below is that of the
  // unwrapped text.
  label->setDimensions(0, 0);
  label->setSystemFontSize(fontSize);
  if (!(maxWidth > 0) || label->getContentSize().width <= maxWidth) return;
  // Text width grows about linearly with the size; glyph rounding may need a step or two more.
  const float smallest = std::max(1.0f, std::floor(fontSize * SMALLEST_TEXT_SCALE));
  // At font size 40, text 500 wide with a limit of 400 starts at 32 and tries 32, 31 and 30, the
  // smallest. With a limit of 300 the start would be 24, so the loop is skipped and the text wraps
  // at 30.
  float size = std::floor(fontSize * maxWidth / label->getContentSize().width);
  for (int step = 0; step < 8 && size >= smallest; ++step) {
    label->setSystemFontSize(size);
    if (label->getContentSize().width <= maxWidth) return;
    size -= 1;
  }
  label->setSystemFontSize(smallest);
  label->setHorizontalAlignment(TextHAlignment::CENTER);
  label->setDimensions(maxWidth, 0);
}

Label* addOverlayText(Node* parent, const std::string& text, float fontSize, const Vec2& position, float maxWidth) {
  Label* label = Label::createWithSystemFont(text, overlayFont(), fontSize);
  if (!label) return nullptr;
  label->setHorizontalAlignment(TextHAlignment::CENTER);
  fitTextToWidth(label, fontSize, maxWidth);
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  label->setPosition(position);
  parent->addChild(label, 1);
  return label;
}

Label* addOverlayParagraph(Node* parent, const std::string& text, float fontSize, const Vec2& position, float width,
                           const Color4B& color) {
  Label* label = Label::createWithSystemFont(text, overlayFont(), fontSize);
  if (!label) return nullptr;
  label->setHorizontalAlignment(TextHAlignment::CENTER);
  // Height 0 leaves the paragraph free to grow downwards in lines; nothing here limits it.
  label->setDimensions(width, 0);
  label->setTextColor(color);
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  label->setPosition(position);
  parent->addChild(label, 1);
  return label;
}

ui::Button* addOverlayButton(Node* parent, const std::string& caption, const std::string& face, const Size& size,
                             const Vec2& position, std::function<void()> onClick) {
  ui::Button* button = ui::Button::create();
  if (!button) return nullptr;
  // Lets the button keep the size set next instead of taking it from its content.
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  button->setPosition(position);
  Vec2 centre(size.width / 2, size.height / 2);
  // With a button 100 high and a face 120 high, the face moves down by 10, so the top edges meet
  // and 20 hang below.
  if (Sprite* image = addOverlayImage(button, face, centre, -1)) {
    // The face's lip hangs below the button's box; the caption sits on the face above it.
    image->setPosition(centre - Vec2(0, (image->getContentSize().height - size.height) / 2));
  } else if (LayerColor* plain = LayerColor::create(Color4B(250, 250, 250, 230), size.width, size.height)) {
    button->addChild(plain, -1);
  }
  // A 300 by 100 button starts its caption at size 40 and fits it to 264, leaving 18 free at
  // either side.
  if (Label* label = addOverlayText(button, caption, size.height * 0.4f, centre, size.width - 36)) {
    label->setTextColor(OVERLAY_WHITE);
    label->enableOutline(OVERLAY_INK, OVERLAY_OUTLINE);
  }
  button->addClickEventListener([onClick](Ref*) {
    if (onClick) onClick();
  });
  parent->addChild(button, 2);
  return button;
}

}  // namespace engine::java::host

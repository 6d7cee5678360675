/*
 * Turns a string, a font and a style into one textured quad, in two stages. A change of text,
 * font, box or outline runs relayout(), which measures at once and sets the content size.
 * Rasterising waits: the setters only mark the texture dirty, and updateTexture() renders the
 * pixels when draw(), prepareToDraw() or getTexture() next needs them. The creators go through
 * make(), fill in the fields first and lay out once at the end. loadFont() has to come before the
 * relayout() that measures with the new face.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <new>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

bool endsWith(const std::string& s, const char* suffix) {
  std::string t(suffix);
  if (s.size() < t.size()) return false;
  // Compares from the back and lowers only the name's characters, so the suffix must be given in
  // lower case: "Title.TTF" matches ".ttf".
  return std::equal(t.rbegin(), t.rend(), s.rbegin(), [](char a, char b) { return a == std::tolower(b); });
}

bool isFontFile(const std::string& name) { return endsWith(name, ".ttf") || endsWith(name, ".otf"); }

}  // namespace

template <class Init>
Label* Label::make(Init&& init) {
  // The nothrow form gives null when memory runs out. If init() or the creator's callback fails,
  // the label is deleted below, so callers get an autoreleased label or null.
  auto* label = new (std::nothrow) Label();
  if (label && label->init() && init(label)) {
    label->autorelease();
    return label;
  }
  delete label;
  return nullptr;
}

Label* Label::create() {
  return make([](Label* label) {
    label->loadFont();
    label->relayout();
    return true;
  });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return make([&](Label* label) {
    // The fields are set directly rather than through their setters, so the text is laid out once,
    // by setTTFConfig(), with everything in place. Its result is ignored: a label without a font
    // is still created.
    label->_hAlign = hAlign;
    label->_vAlign = vAlign;
    label->_dimensions = dimensions;
    label->_text = text;
    label->setTTFConfig(TTFConfig(fontFile, fontSize));
    return true;
  });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                            float maxLineWidth) {
  return createWithTTF(text, config.fontFilePath, config.fontSize, Size(maxLineWidth, 0), hAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return make([&](Label* label) {
    label->_hAlign = hAlign;
    label->_vAlign = vAlign;
    label->_dimensions = dimensions;
    label->_text = text;
    label->_systemFont = true;
    label->_systemFontName = font;
    label->_config.fontSize = fontSize;
    label->loadFont();
    label->relayout();
    return true;
  });
}

Label::~Label() = default;

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  _systemFont = true;
  // The font is loaded by the creator that names it: loading the default one first would read a font file that
  // the label never uses.
  return true;
}

// Only swaps the face; the layout still belongs to the old one until the caller runs relayout().
void Label::loadFont() {
  if (_systemFont) {
    _font = isFontFile(_systemFontName) ? Font::get(_systemFontName, _config.fontSize)
                                        : Font::getDefault(_config.fontSize);
  } else {
    _font = Font::get(_config.fontFilePath, _config.fontSize);
  }
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

bool Label::setTTFConfig(const TTFConfig& config) {
  _config = config;
  _systemFont = false;
  loadFont();
  relayout();
  return _font != nullptr;
}

void Label::setSystemFontName(const std::string& font) {
  _systemFontName = font;
  if (!_systemFont) return;
  loadFont();
  relayout();
}

void Label::setSystemFontSize(float size) {
  _config.fontSize = size;
  // The size lives in the config that both modes share, so it is stored either way, but a label in
  // TTF mode keeps its current face and layout.
  if (!_systemFont) return;
  loadFont();
  relayout();
}

void Label::setTextColor(const Color4B& color) {
  if (color == _style.textColor) return;
  _style.textColor = color;
  // Colour does not affect the measurements, so the layout stays and only the pixels are redone.
  _textureDirty = true;
}

void Label::enableOutline(const Color4B& color, int width) {
  _style.outlineColor = color;
  _style.outlineWidth = std::clamp(width, 0, 64);
  // The outline width is part of the content size, unlike the shadow, so a new layout is needed.
  relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
  _style.shadow = true;
  _style.shadowColor = color;
  _style.shadowOffset = Vec2(offset.width, offset.height);
  _style.shadowBlur = std::clamp(blur, 0, 64);
  _textureDirty = true;
}

void Label::disableEffect() {
  _style.outlineWidth = 0;
  _style.shadow = false;
  relayout();
}

void Label::setAlignment(TextHAlignment hAlign) { setHorizontalAlignment(hAlign); }

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
  _hAlign = hAlign;
  _vAlign = vAlign;
  relayout();
}

// The one-axis setters end in the two-argument setAlignment(), which gets the other axis unchanged
// and does the relayout.
void Label::setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, _vAlign); }

void Label::setVerticalAlignment(TextVAlignment vAlign) { setAlignment(_hAlign, vAlign); }

void Label::setDimensions(float width, float height) {
  _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
  relayout();
}

float Label::getLineHeight() const { return _font ? _font->getLineHeight() : 0; }

void Label::relayout() {
  _textureDirty = true;
  if (!_font) {
    _layout = TextLayout{};
    setContentSize(_dimensions);
    return;
  }
  _layout = _font->layout(_text, _dimensions, _hAlign, _vAlign);
  const float grow = 2.0f * float(_style.outlineWidth);
  Size size = _layout.size;
  // An outline of 3 turns a 100 x 20 box into 106 x 26; a box of zero size stays zero instead of
  // becoming 6 x 6.
  if (size.width > 0 || size.height > 0) size = Size(size.width + grow, size.height + grow);
  setContentSize(size);
}

void Label::updateTexture() {
  if (!_textureDirty) return;
  // Cleared before rendering, so a label that yields no picture is not tried again on every draw,
  // only after the next change.
  _textureDirty = false;
  Image image;
  if (!_font || !_font->render(_layout, _style, image, _padding)) {
    _texture.reset();
    _padding = 0;
    return;
  }
  if (_texture) {
    // The existing texture is kept when it accepts the new image; otherwise a new one replaces it
    // below.
    if (_texture->updateWithImage(image)) return;
  }
  _texture = Texture2D::createWithImage(image);
}

Texture2D* Label::getTexture() {
  updateTexture();
  return _texture.get();
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  if (!renderer) return;
  updateTexture();
  if (!_texture) return;
  // The texture is the text box grown by its padding; the box itself sits inside the outline.
  const float offset = float(_style.outlineWidth - _padding);
  // With an outline of 2 and a padding of 5 the offset is -3: the quad starts 3 units before the
  // node's origin, and the text box inside it starts at 2.
  const float w = float(_texture->getPixelsWide());
  const float h = float(_texture->getPixelsHigh());
  const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
  V2F_C4B_T2F_Quad quad;
  // The top corners take v = 0 and the bottom ones v = 1, because the image's first row is the top
  // of the text.
  quad.bl = {transform.apply(Vec2(offset, offset)), color, {0, 1}};
  quad.br = {transform.apply(Vec2(offset + w, offset)), color, {1, 1}};
  quad.tl = {transform.apply(Vec2(offset, offset + h)), color, {0, 0}};
  quad.tr = {transform.apply(Vec2(offset + w, offset + h)), color, {1, 0}};
  renderer->drawQuads(_texture.get(), &quad, 1, _blend);
}

}  // namespace engine

#pragma once
// A text label drawn from a TrueType font (FreeType). The text is laid out as soon as it changes, so the content
// size is known without a GL context; the pixels are rasterised into one texture per label on the next draw
// (labels change rarely, and one texture keeps a label one quad). Faces are shared per (font, size).
//
// Lines break at '\n' and, when the dimensions give a width, at spaces. The content size is the text box
// (or the dimensions), grown by the outline width on every side; a shadow is drawn outside it.
// A missing font file falls back to the bundled default font with one warning.

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Font.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12;

  TTFConfig() = default;
  TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}
};

class Label : public Node {
public:
  static Label* create();
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                              TextVAlignment vAlign = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0);
  // The bundled default font; `font` names a font file to use instead when it is one (".ttf"/".otf").
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                     TextVAlignment vAlign = TextVAlignment::TOP);

  bool init() override;

  virtual void setString(const std::string& text);
  const std::string& getString() const { return _text; }

  bool setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return _config; }
  void setSystemFontName(const std::string& font);
  const std::string& getSystemFontName() const { return _systemFontName; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return _config.fontSize; }

  // Straight colour of the glyphs; the node colour and opacity tint the whole label on top of it.
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _style.textColor; }
  void enableOutline(const Color4B& color, int width = 1);
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2), int blur = 0);
  void disableEffect();

  void setAlignment(TextHAlignment hAlign);
  void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
  void setHorizontalAlignment(TextHAlignment hAlign);
  void setVerticalAlignment(TextVAlignment vAlign);
  TextHAlignment getHorizontalAlignment() const { return _hAlign; }
  TextVAlignment getVerticalAlignment() const { return _vAlign; }

  // Zero = fit the text. A width wraps lines at spaces.
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return _dimensions; }
  void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }

  float getLineHeight() const;
  int getStringNumLines() const { return int(_layout.lines.size()); }
  // The face used (the default font when the requested one was missing); null only without any font.
  const std::shared_ptr<Font>& getFont() const { return _font; }

  // The rasterised text (premultiplied), made on demand. Null for an empty label.
  Texture2D* getTexture();

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
  void prepareToDraw() override { updateTexture(); }
  // Whether the texture shows the text as it is now (nothing left to rasterise at the next draw).
  bool isTextureCurrent() const { return !_textureDirty; }

protected:
  Label() = default;
  ~Label() override;
  template <class Init>
  static Label* make(Init&& init);

  void relayout();
  void updateTexture();
  void loadFont();

  std::string _text;
  TTFConfig _config;
  std::string _systemFontName;
  bool _systemFont = false;
  std::shared_ptr<Font> _font;
  TextStyle _style;
  TextHAlignment _hAlign = TextHAlignment::LEFT;
  TextVAlignment _vAlign = TextVAlignment::TOP;
  Size _dimensions;
  TextLayout _layout;

  RefPtr<Texture2D> _texture;
  bool _textureDirty = true;
  int _padding = 0;  // pixels of outline and shadow around the text box in the texture
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine

#pragma once
// TrueType faces at one pixel size, read with FreeType. Metrics and layout need no GL context, so label sizes are
// known headless. Text is rasterised into a CPU image (one per label string: labels change rarely, and one texture
// per label keeps a label one quad). Faces are shared per (resolved file, size) through Font::get().
//
// One design point is one pixel, so a font size is a pixel size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// How a string is drawn: colours are straight (not premultiplied) RGBA.
struct TextStyle {
  Color4B textColor{255, 255, 255, 255};
  int outlineWidth = 0;  // 0 = no outline
  Color4B outlineColor{0, 0, 0, 255};
  bool shadow = false;
  Color4B shadowColor{0, 0, 0, 255};
  Vec2 shadowOffset;  // points, y up
  int shadowBlur = 0;
};

// A string broken into lines and placed in a box: where each line starts, in pixels from the box's top-left.
struct TextLayout {
  struct Line {
    size_t first = 0;  // index into codepoints
    size_t count = 0;
    float width = 0;
    float x = 0;         // left edge of the line's pen start
    float baseline = 0;  // distance from the top of the box down to the baseline
  };
  std::vector<char32_t> codepoints;
  std::vector<Line> lines;
  Size size;  // the box: the content size of the label without outline padding
};

class Font {
public:
  // Longest text that is laid out; longer strings are cut (a label is never a document).
  static constexpr size_t MAX_CODEPOINTS = 4096;
  static constexpr float MIN_SIZE = 1;
  static constexpr float MAX_SIZE = 512;

  // The face of `fontFile` at `size` pixels, shared. A missing or unreadable file falls back to the default font
  // with one warning per path; nullptr only when even the default font cannot be read.
  static std::shared_ptr<Font> get(const std::string& fontFile, float size);
  // The bundled default font ("fonts/default.ttf" of the assets).
  static std::shared_ptr<Font> getDefault(float size);
  static const char* defaultFontFile() { return "fonts/default.ttf"; }
  // Drops the cached faces (they stay alive while labels hold them).
  static void purgeCache();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  float getSize() const { return _size; }
  const std::string& getPath() const { return _path; }
  // Pixels from the baseline up to the top of the tallest glyph (ascender) and down (descender, positive).
  float getAscender() const { return _ascender; }
  float getDescender() const { return _descender; }
  // Baseline-to-baseline distance.
  float getLineHeight() const { return _lineHeight; }

  // Whether the face has a glyph of its own for the codepoint (a missing one is drawn as the replacement glyph).
  bool hasGlyph(char32_t codepoint) const;
  // Horizontal advance of a codepoint in pixels (0 for one the face lacks and has no fallback for).
  float advance(char32_t codepoint) const;
  float kerning(char32_t left, char32_t right) const;
  float measureLine(const char32_t* codepoints, size_t count) const;

  // Breaks UTF-8 text into lines at '\n' and, when maxWidth > 0, at spaces so no line is wider than maxWidth
  // (a single longer word stays whole). The box is `dimensions` where given (non-zero), else fits the text.
  TextLayout layout(const std::string& utf8, const Size& dimensions, TextHAlignment hAlign,
                    TextVAlignment vAlign) const;

  // Rasterises a layout with a style into a straight-alpha RGBA image (row 0 at the top). The image is the
  // layout box grown by `padding` pixels on every side (room for outline and shadow); `padding` is returned
  // through outPadding so the caller can place the image.
  bool render(const TextLayout& layout, const TextStyle& style, Image& out, int& outPadding) const;

  // Decodes UTF-8; invalid bytes become U+FFFD.
  static std::vector<char32_t> decodeUtf8(const std::string& utf8);

private:
  Font() = default;
  bool load(const std::string& path, float size);
  unsigned glyphIndex(char32_t codepoint) const;
  // Coverage (0–255) of one glyph; false for glyphs with no pixels.
  bool rasterise(char32_t codepoint, std::vector<uint8_t>& coverage, int& width, int& height, int& left,
                 int& top) const;

  struct Face;
  // The FreeType library, shared by every face: declared before the face so it is released after it, whatever
  // order static objects are destroyed in at exit.
  std::shared_ptr<void> _library;
  std::unique_ptr<Face> _face;
  // FreeType reads the face from these file bytes for as long as it lives; every size of a file shares them.
  std::shared_ptr<const std::vector<uint8_t>> _data;
  std::string _path;
  float _size = 0;
  float _ascender = 0;
  float _descender = 0;
  float _lineHeight = 0;
};

}  // namespace engine

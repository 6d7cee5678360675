/*
 * Loads fonts through FreeType, breaks text into positioned lines and paints them into an RGBA
 * image in memory. A font reaches callers and the cache only after load() succeeds, so the glyph
 * methods use _face without checking it. layout() fixes each line's x and baseline, and render()
 * walks the same codepoints with the same advances and kerning, so it needs a layout made by the
 * same font. Glyph calls share the face's single glyph slot, so calls on one font must not overlap
 * across threads.
 */
#include "engine/scene/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// A failed start leaves handle null, which load() checks, so fonts then fail to load instead of
// reaching FreeType.
struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) {
      handle = nullptr;
      log::error("Font: FreeType failed to initialise; labels will be empty");
    }
  }
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

// Each loaded font copies this pointer into _library, so FT_Done_FreeType runs only after the last
// such font has gone, even when this static is destroyed first.
const std::shared_ptr<Library>& library() {
  static const std::shared_ptr<Library> instance = std::make_shared<Library>();
  return instance;
}

// These are strong references: a font stays loaded after its last user has gone, until
// purgeCache() runs.
std::map<std::string, std::shared_ptr<Font>>& cache() {
  static std::map<std::string, std::shared_ptr<Font>> fonts;
  return fonts;
}

// The bytes of a font file, read once however many sizes of it are in use. An empty file is no font either.
std::shared_ptr<const std::vector<uint8_t>> readFile(const std::string& path) {
  // Weak pointers let the bytes go with the last font that holds them; a later request then reads
  // the file again.
  static std::map<std::string, std::weak_ptr<const std::vector<uint8_t>>> files;
  if (auto shared = files[path].lock()) return shared;
  auto bytes = std::make_shared<const std::vector<uint8_t>>(FileUtils::getInstance()->getDataFromFile(path));
  if (bytes->empty()) return nullptr;
  files[path] = bytes;
  return bytes;
}

// Absolute paths are used as they are; others are packaged assets.
std::string resolveFontPath(const std::string& file) {
  if (file.empty()) return "";
  if (file[0] == '/') {
    // An absolute path that cannot be opened becomes an empty string, which get() reports as not
    // found.
    std::ifstream probe(file, std::ios::binary);
    return probe ? file : "";
  }
  return FileUtils::getInstance()->fullPathForFilename(file);
}

std::string resolveDefaultFont() { return resolveFontPath(Font::defaultFontFile()); }

// The size is written with six decimals, so 12 and 12.4 get separate entries although load()
// rounds both to 12 pixels.
std::string cacheKey(const std::string& path, float size) { return path + "@" + std::to_string(size); }

// Keeps the rounded pixel size in load() at 1 or more and keeps NaN out of the cache key.
float clampSize(float size) {
  if (!(size >= Font::MIN_SIZE)) return Font::MIN_SIZE;  // also catches NaN
  return std::min(size, Font::MAX_SIZE);
}

}  // namespace

// The handle must be null or an open face, which is why load() resets it when opening fails.
struct Font::Face {
  FT_Face handle = nullptr;
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
  // Advances of ASCII codepoints, measured once; -1 = not measured yet.
  mutable float asciiAdvance[128];
};

// A file that fails to load is not cached, so a later request tries it again before falling back
// to the shared default font.
std::shared_ptr<Font> Font::get(const std::string& fontFile, float size) {
  size = clampSize(size);
  std::string path = resolveFontPath(fontFile);
  if (!path.empty()) {
    auto found = cache().find(cacheKey(path, size));
    if (found != cache().end()) return found->second;
    std::shared_ptr<Font> font(new Font());
    if (font->load(path, size)) {
      cache()[cacheKey(path, size)] = font;
      return font;
    }
    log::warnOnce("font:" + fontFile, "Font: '%s' is not a readable font; using the default font", fontFile.c_str());
  } else if (fontFile != defaultFontFile()) {
    log::warnOnce("font:" + fontFile, "Font: '%s' not found; using the default font", fontFile.c_str());
  }
  // If the default file itself was requested and not found, nothing has been logged yet;
  // getDefault() gives that warning.
  return getDefault(size);
}

std::shared_ptr<Font> Font::getDefault(float size) {
  size = clampSize(size);
  std::string path = resolveDefaultFont();
  if (path.empty()) {
    log::warnOnce("font:default", "Font: the default font '%s' is missing from the assets", defaultFontFile());
    return nullptr;
  }
  auto found = cache().find(cacheKey(path, size));
  if (found != cache().end()) return found->second;
  std::shared_ptr<Font> font(new Font());
  if (!font->load(path, size)) {
    log::warnOnce("font:default", "Font: the default font '%s' cannot be read", path.c_str());
    return nullptr;
  }
  cache()[cacheKey(path, size)] = font;
  return font;
}

void Font::purgeCache() { cache().clear(); }

// Defined here because unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

// On false the object may be half filled and _face is still null, so it must be dropped, as get()
// and getDefault() do.
bool Font::load(const std::string& path, float size) {
  const std::shared_ptr<Library>& shared = library();
  FT_Library lib = shared ? shared->handle : nullptr;
  if (!lib) return false;
  _data = readFile(path);
  if (!_data) return false;
  _library = shared;
  auto face = std::make_unique<Face>();
  if (FT_New_Memory_Face(lib, _data->data(), FT_Long(_data->size()), 0, &face->handle) != 0) {
    face->handle = nullptr;
    return false;
  }
  // A width of 0 means the same as the height. Faces open at whole pixels, 12.4 at 12 and 12.5 at
  // 13, while _size keeps the requested value.
  if (FT_Set_Pixel_Sizes(face->handle, 0, FT_UInt(std::lround(size))) != 0) return false;
  std::fill(std::begin(face->asciiAdvance), std::end(face->asciiAdvance), -1.0f);
  // These metrics are 26.6 fixed point, 64 units to a pixel: 1216 becomes 19.0. FreeType's
  // descender is negative below the baseline, so -320 is stored as 5.0.
  const FT_Size_Metrics& metrics = face->handle->size->metrics;
  _ascender = float(metrics.ascender) / 64.0f;
  _descender = -float(metrics.descender) / 64.0f;
  _lineHeight = float(metrics.height) / 64.0f;
  // Without a positive height the lines would be stacked on one another, so ascender plus
  // descender takes over.
  if (_lineHeight <= 0) _lineHeight = _ascender + _descender;
  _face = std::move(face);
  _path = path;
  _size = size;
  return true;
}

unsigned Font::glyphIndex(char32_t codepoint) const {
  unsigned index = FT_Get_Char_Index(_face->handle, FT_ULong(codepoint));
  // A missing glyph shows as the replacement character's glyph, or the face's own "missing" glyph (index 0).
  if (index == 0 && codepoint != 0xFFFD) index = FT_Get_Char_Index(_face->handle, 0xFFFD);
  return index;
}

// Asks the face directly, because the fallback in glyphIndex() would make a missing glyph look
// present.
bool Font::hasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(_face->handle, FT_ULong(codepoint)) != 0; }

// ASCII widths are kept after the first measurement because wrapping measures the same characters
// repeatedly. A glyph that fails to load counts as 0, and for ASCII that 0 is kept too.
float Font::advance(char32_t codepoint) const {
  if (codepoint == '\n') return 0;
  bool ascii = codepoint < 128;
  if (ascii && _face->asciiAdvance[codepoint] >= 0) return _face->asciiAdvance[codepoint];
  float value = 0;
  if (FT_Load_Glyph(_face->handle, glyphIndex(codepoint), FT_LOAD_DEFAULT) == 0) {
    value = float(_face->handle->glyph->advance.x) / 64.0f;
  }
  if (ascii) _face->asciiAdvance[codepoint] = value;
  return value;
}

// Both sides go through glyphIndex(), so a missing character is kerned as the glyph drawn in its
// place.
float Font::kerning(char32_t left, char32_t right) const {
  if (!FT_HAS_KERNING(_face->handle)) return 0;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(_face->handle, glyphIndex(left), glyphIndex(right), FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return float(delta.x) / 64.0f;
}

float Font::measureLine(const char32_t* codepoints, size_t count) const {
  float width = 0;
  for (size_t i = 0; i < count; ++i) {
    width += advance(codepoints[i]);
    // Kerning sits only between neighbours: three characters have three advances and two kernings.
    // render() moves its pen the same way, so the two must stay in step.
    if (i + 1 < count) width += kerning(codepoints[i], codepoints[i + 1]);
  }
  return width;
}

std::vector<char32_t> Font::decodeUtf8(const std::string& utf8) {
  std::vector<char32_t> out;
  // Each step consumes at least one byte and adds one codepoint, so the byte count is an upper
  // bound.
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    const Utf8Sequence sequence = readUtf8Sequence(bytes + i, utf8.size() - i);
    if (sequence.length == 0) {
      // A broken sequence costs its first byte; a whole sequence that is no character is replaced whole.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(sequence.character ? sequence.code : 0xFFFD);
    i += sequence.length;
  }
  return out;
}

TextLayout Font::layout(const std::string& utf8, const Size& dimensions, TextHAlignment hAlign,
                        TextVAlignment vAlign) const {
  TextLayout result;
  result.codepoints = decodeUtf8(utf8);
  if (result.codepoints.size() > MAX_CODEPOINTS) result.codepoints.resize(MAX_CODEPOINTS);
  const std::vector<char32_t>& cps = result.codepoints;
  const float maxWidth = dimensions.width > 0 ? dimensions.width : 0;

  if (!cps.empty()) {
    size_t lineStart = 0;
    auto pushLine = [&](size_t first, size_t end) {
      TextLayout::Line line;
      line.first = first;
      line.count = end - first;
      line.width = measureLine(cps.data() + first, line.count);
      result.lines.push_back(line);
    };
    // The extra pass at i == cps.size() closes the last line. The text "a\n" therefore gives two
    // lines, the second one empty, while empty text gives none.
    for (size_t i = 0; i <= cps.size(); ++i) {
      if (i < cps.size() && cps[i] != '\n') continue;
      // [lineStart, i) is one hard line; wrap it at spaces when it is too wide.
      size_t start = lineStart;
      // With 10-pixel characters, no kerning and maxWidth 50, "aa bb cc" measures 80. The spaces
      // at 2 and 5 leave prefixes of 20 and 50, so 5 wins, "aa bb" is pushed and "cc" starts at 6.
      while (maxWidth > 0 && measureLine(cps.data() + start, i - start) > maxWidth) {
        size_t lastBreak = std::string::npos;
        for (size_t k = start; k < i; ++k) {
          if (cps[k] == ' ' && measureLine(cps.data() + start, k - start) <= maxWidth) lastBreak = k;
          // The first space whose prefix is too wide ends the search, as later prefixes are taken
          // to be wider still.
          if (cps[k] == ' ' && lastBreak != k) break;
        }
        if (lastBreak == std::string::npos || lastBreak == start) break;
        pushLine(start, lastBreak);
        // Skips the space at the break, so it belongs to neither line.
        start = lastBreak + 1;
      }
      pushLine(start, i);
      lineStart = i + 1;
    }
  }

  float widest = 0;
  for (const auto& line : result.lines) widest = std::max(widest, line.width);
  const float textHeight = float(result.lines.size()) * _lineHeight;
  // A fitted box is rounded up to whole pixels: a widest line of 40.2 gives 41.
  result.size.width = dimensions.width > 0 ? dimensions.width : std::ceil(widest);
  result.size.height = dimensions.height > 0 ? dimensions.height : std::ceil(textHeight);

  // Text taller than a given box gets a negative top when centred or bottom-aligned, so it starts
  // above the box; render() clips what falls outside its image.
  float top = 0;
  if (vAlign == TextVAlignment::CENTER) top = (result.size.height - textHeight) / 2;
  if (vAlign == TextVAlignment::BOTTOM) top = result.size.height - textHeight;
  for (size_t i = 0; i < result.lines.size(); ++i) {
    auto& line = result.lines[i];
    if (hAlign == TextHAlignment::CENTER) line.x = (result.size.width - line.width) / 2;
    if (hAlign == TextHAlignment::RIGHT) line.x = result.size.width - line.width;
    // For a box 100 high and two centred lines of 20, top is (100 - 40) / 2 = 30; with an ascender
    // of 15 the baselines are 45 and 65.
    line.baseline = top + float(i) * _lineHeight + _ascender;
  }
  return result;
}

// Copies the glyph out of the face's slot, because the next glyph load overwrites it. left runs
// from the pen to the bitmap's first column, top from the baseline up to its first row.
bool Font::rasterise(char32_t codepoint, std::vector<uint8_t>& coverage, int& width, int& height, int& left,
                     int& top) const {
  if (FT_Load_Glyph(_face->handle, glyphIndex(codepoint), FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = _face->handle->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A space has no bitmap, so false is an ordinary result here and render() still advances its
  // pen.
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  width = int(bitmap.width);
  height = int(bitmap.rows);
  left = slot->bitmap_left;
  top = slot->bitmap_top;
  coverage.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    // Rows in the bitmap are pitch bytes apart, which can be more than width, while coverage is
    // packed.
    const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    std::copy(row, row + width, coverage.begin() + ptrdiff_t(y) * width);
  }
  return true;
}

namespace {

// Max filter over a disc: the outline is the text grown by `radius` pixels.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, int radius) {
  std::vector<uint8_t> out(src.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t best = 0;
      // A pixel that has reached 255 cannot grow further, so the remaining rows are skipped.
      for (int dy = -radius; dy <= radius && best < 255; ++dy) {
        int sy = y + dy;
        if (sy < 0 || sy >= h) continue;
        for (int dx = -radius; dx <= radius; ++dx) {
          int sx = x + dx;
          // Radius 1 covers the centre and its four direct neighbours; radius 2 also takes in (1,
          // 1) but not (2, 1), since 4 + 1 exceeds 4.
          if (sx < 0 || sx >= w || dx * dx + dy * dy > radius * radius) continue;
          best = std::max(best, src[size_t(sy) * size_t(w) + size_t(sx)]);
        }
      }
      out[size_t(y) * size_t(w) + size_t(x)] = best;
    }
  }
  return out;
}

// Box blur, horizontal then vertical.
void blur(std::vector<uint8_t>& buf, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<uint8_t> tmp(buf.size());
  // Pixels beyond the edge count as 0 but span stays the divisor, so the blur fades at the border.
  // With radius 1 a lone 255 becomes 85 in three columns, then 28 in a 3 by 3 block.
  const int span = 2 * radius + 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        int sx = x + k;
        if (sx >= 0 && sx < w) sum += buf[size_t(y) * size_t(w) + size_t(sx)];
      }
      tmp[size_t(y) * size_t(w) + size_t(x)] = uint8_t(sum / span);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        int sy = y + k;
        if (sy >= 0 && sy < h) sum += tmp[size_t(sy) * size_t(w) + size_t(x)];
      }
      buf[size_t(y) * size_t(w) + size_t(x)] = uint8_t(sum / span);
    }
  }
}

// Source-over of a straight colour with coverage onto premultiplied float pixels.
void composite(std::vector<float>& rgba, const std::vector<uint8_t>& coverage, const Color4B& color) {
  const float cr = color.r / 255.0f, cg = color.g / 255.0f, cb = color.b / 255.0f, ca = color.a / 255.0f;
  for (size_t i = 0; i < coverage.size(); ++i) {
    if (coverage[i] == 0) continue;
    // Opaque white at coverage 51 over opaque black gives a = 0.2 and keep = 0.8: each colour
    // channel becomes 0.2 and alpha stays 1.
    float a = ca * (coverage[i] / 255.0f);
    float keep = 1 - a;
    float* p = &rgba[i * 4];
    p[0] = cr * a + p[0] * keep;
    p[1] = cg * a + p[1] * keep;
    p[2] = cb * a + p[2] * keep;
    p[3] = a + p[3] * keep;
  }
}

}  // namespace

bool Font::render(const TextLayout& layout, const TextStyle& style, Image& out, int& outPadding) const {
  // Both outputs are reset first, so an early false leaves no earlier picture or padding behind.
  out.clear();
  outPadding = 0;
  if (layout.lines.empty() || layout.size.width <= 0 || layout.size.height <= 0) return false;
  const int outline = std::clamp(style.outlineWidth, 0, 64);
  const int shadowBlur = std::clamp(style.shadowBlur, 0, 64);
  int padding = outline;
  if (style.shadow) {
    // The larger axis of the offset sets the room on every side: outline 2, offset (3, -4) and
    // blur 5 give 2 + 4 + 5 = 11. The cap of 256 bounds the image size, and a shadow moved further
    // is cut off.
    float reach = std::max(std::fabs(style.shadowOffset.x), std::fabs(style.shadowOffset.y));
    padding += int(std::ceil(std::min(reach, 256.0f))) + shadowBlur;
  }
  const int w = int(std::ceil(layout.size.width)) + 2 * padding;
  const int h = int(std::ceil(layout.size.height)) + 2 * padding;
  if (!Image::validDimensions(w, h)) {
    log::warn("Font: text of %d × %d pixels is too large to draw; the label stays empty", w, h);
    return false;
  }

  std::vector<uint8_t> text(size_t(w) * size_t(h), 0);
  std::vector<uint8_t> glyph;
  for (const auto& line : layout.lines) {
    float pen = float(padding) + line.x;
    const int baseline = padding + int(std::lround(line.baseline));
    for (size_t i = 0; i < line.count; ++i) {
      char32_t cp = layout.codepoints[line.first + i];
      int gw = 0, gh = 0, left = 0, top = 0;
      if (rasterise(cp, glyph, gw, gh, left, top)) {
        // The pen stays fractional and is rounded per glyph, so rounding errors do not add up
        // along the line.
        const int ox = int(std::lround(pen)) + left;
        const int oy = baseline - top;
        for (int y = 0; y < gh; ++y) {
          int ty = oy + y;
          if (ty < 0 || ty >= h) continue;
          for (int x = 0; x < gw; ++x) {
            int tx = ox + x;
            if (tx < 0 || tx >= w) continue;
            uint8_t& dst = text[size_t(ty) * size_t(w) + size_t(tx)];
            // Taking the maximum keeps overlapping neighbours within a byte, where a sum could
            // wrap past 255.
            dst = std::max(dst, glyph[size_t(y) * size_t(gw) + size_t(x)]);
          }
        }
      }
      pen += advance(cp);
      if (i + 1 < line.count) pen += kerning(cp, layout.codepoints[line.first + i + 1]);
    }
  }

  std::vector<float> rgba(size_t(w) * size_t(h) * 4, 0.0f);
  std::vector<uint8_t> body = outline > 0 ? dilate(text, w, h, outline) : text;
  if (style.shadow) {
    // The shadow is the whole body (text and outline) moved by the offset; y up in points is down in rows.
    const int dx = int(std::lround(style.shadowOffset.x));
    const int dy = -int(std::lround(style.shadowOffset.y));
    std::vector<uint8_t> shadow(body.size(), 0);
    for (int y = 0; y < h; ++y) {
      // Each target pixel looks back to its source: offset (3, -4) gives dx 3 and dy 4, so row 10
      // takes row 6 of the body. Pixels without a source stay 0.
      int sy = y - dy;
      if (sy < 0 || sy >= h) continue;
      for (int x = 0; x < w; ++x) {
        int sx = x - dx;
        if (sx >= 0 && sx < w) shadow[size_t(y) * size_t(w) + size_t(x)] = body[size_t(sy) * size_t(w) + size_t(sx)];
      }
    }
    blur(shadow, w, h, shadowBlur);
    composite(rgba, shadow, style.shadowColor);
  }
  // Layers go on back to front: shadow, outline, text. body also lies under the letters, so their
  // soft edges blend into the outline colour instead of the shadow.
  if (outline > 0) composite(rgba, body, style.outlineColor);
  composite(rgba, text, style.textColor);

  std::vector<uint8_t> bytes(rgba.size());
  // The clamp keeps float sums slightly above 1 from wrapping in the byte conversion; 0.5 becomes
  // 128.
  for (size_t i = 0; i < rgba.size(); ++i) bytes[i] = uint8_t(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
  if (!out.initWithRawData(w, h, bytes.data(), true)) return false;
  outPadding = padding;
  return true;
}

}  // namespace engine

// Labels: sizes known without GL (FreeType metrics), line breaking and alignment, font fallback, effects, and the
// rasterised text drawn on the offscreen surface.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/NodeTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Font.h"
#include "engine/scene/Label.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// Released after each test: the objects they create and every singleton they touch.
class LabelDraw : public testing_support::TestBase {};
// These tests read sizes and layout and never draw; the tests that read pixels back use LabelDraw.
class LabelMetrics : public testing_support::TestBase {};

constexpr const char* FONT = "fonts/default.ttf";

TEST_F(LabelMetrics, ContentSizeIsKnownHeadless) {
  RefPtr<Label> label(Label::createWithTTF("Hello", FONT, 40));
  ASSERT_NE(label.get(), nullptr);
  ASSERT_NE(label->getFont(), nullptr);
  const Size size = label->getContentSize();
  // The exact width depends on the font file, so the bounds are loose: five letters at size 40
  // must average between 8 and 40 points each.
  EXPECT_GT(size.width, 40);
  EXPECT_LT(size.width, 200);
  EXPECT_FLOAT_EQ(size.height, std::ceil(label->getLineHeight()));
  EXPECT_GT(label->getLineHeight(), 40 * 0.9f);

  const float helloWidth = size.width;
  label->setString("Hello Hello");
  // setString must lay the text out again before the size is read. Two words and a space are a
  // little over twice one word, so 1.8 leaves room for rounding.
  EXPECT_GT(label->getContentSize().width, helloWidth * 1.8f);
  label->setString("");
  // An empty string has no height either: it does not count as one empty line.
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelMetrics, LinesStackByLineHeight) {
  struct Case {
    const char* text;
    int lines;
  };
  // In the last case the empty line between the two breaks takes its full height and counts as a
  // line.
  const Case cases[] = {{"one", 1}, {"one\ntwo", 2}, {"YOUR REVIEW\nWILL BE A\nPAGE IN HISTORY", 3}, {"a\n\nb", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RefPtr<Label> label(Label::createWithTTF(c.text, FONT, 33));
    EXPECT_EQ(label->getStringNumLines(), c.lines);
    // The rounding up is applied once, to the whole block. With a line height of 10.4, three lines
    // give 31.2 and so 32, not 3 × 11 = 33.
    EXPECT_FLOAT_EQ(label->getContentSize().height, std::ceil(c.lines * label->getLineHeight()));
  }
}

TEST_F(LabelMetrics, SizeChangesWithTheFontSize) {
  RefPtr<Label> label(Label::createWithTTF("1", FONT, 20));
  const float small = label->getContentSize().height;
  label->setTTFConfig(TTFConfig(FONT, 60));
  // Both heights are rounded up to whole points, so tripling the font size only roughly triples
  // the height.
  EXPECT_NEAR(label->getContentSize().height, small * 3, small * 0.3f);
  EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 60);

  RefPtr<Label> system(Label::createWithSystemFont("1", "", 20));
  const float systemSmall = system->getContentSize().height;
  system->setSystemFontSize(40);
  EXPECT_GT(system->getContentSize().height, systemSmall * 1.7f);
}

TEST_F(LabelMetrics, DimensionsWrapAndAlign) {
  RefPtr<Label> label(Label::createWithTTF("alpha beta gamma delta", FONT, 20, Size(120, 0), TextHAlignment::CENTER));
  EXPECT_GE(label->getStringNumLines(), 2);
  // The box keeps the requested width even where the wrapped lines are shorter.
  EXPECT_FLOAT_EQ(label->getContentSize().width, 120);

  auto font = Font::get(FONT, 20);
  ASSERT_NE(font, nullptr);
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    float x, top;  // expected line start and top of the text
  };
  // The natural width of the text, measured without a box, is what the expected line starts below
  // are derived from.
  const float w = font->layout("ab", Size(), TextHAlignment::LEFT, TextVAlignment::TOP).lines[0].width;
  const float lh = font->getLineHeight();
  // Centre takes half of the space left over, right and bottom take all of it. If w and lh were
  // both 24, x would be 88 for centre and 176 for right, and the top 38 and 76.
  const Case cases[] = {{TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
                        {TextHAlignment::CENTER, TextVAlignment::CENTER, (200 - w) / 2, (100 - lh) / 2},
                        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 200 - w, 100 - lh}};
  for (const Case& c : cases) {
    TextLayout layout = font->layout("ab", Size(200, 100), c.h, c.v);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.lines[0].x, c.x, 0.01f);
    // Layout measures downwards from the top of the box, so the baseline lies one ascender below
    // the top of the text.
    EXPECT_NEAR(layout.lines[0].baseline, c.top + font->getAscender(), 0.01f);
    EXPECT_EQ(layout.size, Size(200, 100));
  }
}

// Each bad file is requested twice but may log only once, and a second bad file must still get its
// own warning.
TEST_F(LabelMetrics, MissingOrCorruptFontFallsBackToTheDefaultWithOneWarning) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::string folder = "/tmp/tressmoor-nodes-" + std::to_string(getpid());
  FileUtils::createDirectories(folder);
  const std::string corrupt = folder + "/corrupt.ttf";
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("this is not a font", corrupt));
  RefPtr<Label> reference(Label::createWithTTF("Stage 12", FONT, 40));
  for (const std::string& file : {std::string("fonts/no-such-font.ttf"), corrupt}) {
    SCOPED_TRACE(file);
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it must be removed before this iteration
    // ends. That happens ahead of the ASSERT lines, because a failing ASSERT returns from the test
    // at once.
    log::setSink([&](log::Level, const std::string& line) { lines.push_back(line); });
    RefPtr<Label> first(Label::createWithTTF("Stage 12", file, 40));
    RefPtr<Label> again(Label::createWithTTF("Stage 12", file, 40));
    log::setSink(nullptr);
    ASSERT_NE(first->getFont(), nullptr);
    EXPECT_EQ(first->getContentSize(), reference->getContentSize());
    EXPECT_EQ(again->getContentSize(), reference->getContentSize());
    ASSERT_EQ(lines.size(), 1u);
    // The warning must name the file, but the folder may be written in another way, so only the
    // part after the last slash is looked for.
    EXPECT_NE(lines[0].find(file.substr(file.find_last_of('/') + 1)), std::string::npos);
  }
}

TEST_F(LabelMetrics, OutlineGrowsTheContentSize) {
  RefPtr<Label> plain(Label::createWithTTF("OK", FONT, 35));
  RefPtr<Label> outlined(Label::createWithTTF("OK", FONT, 35));
  outlined->enableOutline(Color4B(0, 0, 0, 255), 4);
  // The outline adds its 4 points on both sides of each axis: 4 + 4 = 8.
  EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 8);
  EXPECT_FLOAT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 8);
}

TEST(FontText, Utf8DecodesAndReplacesBrokenBytes) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // Well-formed sequences of one to four bytes come first, then broken ones. A broken sequence
  // gives a single U+FFFD, not one for each byte, and the good characters around it survive.
  const Case cases[] = {
      {"ab", U"ab"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x80\xA6", U"\u2026"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFFz", U"a\uFFFDz"},
      {"\xC3", U"\uFFFD"},          // cut short
      {"\xC0\xAF", U"\uFFFD"},      // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got = Font::decodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.expected) << "bytes of length " << c.bytes.size();
  }
}

// The ranges are half-open: column x1 and row y1 are not counted. Rows are numbered from the
// bottom, as in the scene.
int countPixels(const Image& frame, const std::function<bool(const Color4B&)>& match, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) count += match(testing::pixelAt(frame, x, y)) ? 1 : 0;
  }
  return count;
}

TEST_F(LabelDraw, TextPixelsHaveTheTextColourInsideTheContentBox) {
  RefPtr<Node> root(Node::create());
  Label* label = Label::createWithTTF("Tress", FONT, 40);
  label->setTextColor(Color4B(255, 0, 0, 255));
  // With the anchor at the corner, the content box starts exactly at (20, 100).
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(20, 100);
  root->addChild(label);
  Image frame = testing::drawOffscreen(root.get());
  ASSERT_FALSE(frame.isEmpty());
  const Size size = label->getContentSize();
  // The limits accept only nearly pure, opaque red, so the blended pixels along glyph edges are
  // not counted.
  auto red = [](const Color4B& c) { return c.r > 200 && c.g < 40 && c.b < 40 && c.a > 200; };
  auto anything = [](const Color4B& c) { return c.a > 0; };
  const int inside = countPixels(frame, red, 20, 100, 20 + int(size.width), 100 + int(size.height));
  EXPECT_GT(inside, 100);
  EXPECT_EQ(countPixels(frame, anything, 0, 0, 256, 100), 0);
  // The content height is already a whole number, so the cast to int does not cut off a row.
  EXPECT_EQ(countPixels(frame, anything, 0, 100 + int(size.height), 256, 256), 0);
}

TEST_F(LabelDraw, OutlineAndShadowAddTheirColours) {
  RefPtr<Node> root(Node::create());
  Label* label = Label::createWithTTF("I", FONT, 60);
  label->setTextColor(Color4B(255, 255, 255, 255));
  label->enableOutline(Color4B(0, 0, 255, 255), 4);
  label->enableShadow(Color4B(0, 255, 0, 255), Size(0, -20), 0);
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(100, 100);
  root->addChild(label);
  Image frame = testing::drawOffscreen(root.get());
  // The three matches exclude each other, so a pixel counts for the text, the outline or the
  // shadow, never for two of them.
  auto white = [](const Color4B& c) { return c.r > 240 && c.g > 240 && c.b > 240; };
  auto blue = [](const Color4B& c) { return c.b > 200 && c.r < 40 && c.g < 40; };
  auto green = [](const Color4B& c) { return c.g > 200 && c.r < 40 && c.b < 40; };
  EXPECT_GT(countPixels(frame, white, 0, 0, 256, 256), 50);
  EXPECT_GT(countPixels(frame, blue, 0, 0, 256, 256), 50);
  // The shadow shows below the text, also under the content box.
  EXPECT_GT(countPixels(frame, green, 0, 0, 256, 256), 50);
  // The content box starts at y 100 and the shadow is moved down by 20, so some green must land in
  // the rows below the box.
  EXPECT_GT(countPixels(frame, green, 0, 0, 256, 100), 0);
}

}  // namespace
}  // namespace engine

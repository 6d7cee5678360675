#pragma once
// The parts of the desktop host's overlays: the dim layer the consent form puts above the running scene (it swallows
// every touch), and the text and buttons of that form and of the ads' own screen.

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace engine::java::host {

// Above any popup of the game.
constexpr int OVERLAY_Z_ORDER = 100000;

// The dim layer of an overlay. onLeftScene runs when the layer leaves the running scene by any way (its owner
// clearing it, or the scene being replaced under it), so the owner never keeps a dead overlay.
class OverlayLayer : public LayerColor {
public:
  static OverlayLayer* create(const Color4B& color, float width, float height);
  std::function<void()> onLeftScene;
  // The back key goes to the overlay and no further; this runs on its release (empty: ignored).
  std::function<void()> onBack;
  void onExit() override;

protected:
  OverlayLayer() = default;
  ~OverlayLayer() override = default;
};

// A dim layer covering the visible area, added to the running scene; nullptr (logged) without a running scene.
OverlayLayer* showOverlay(const Color4B& dim, const std::string& name);
// The overlays' words are in the player's language: Korean when the language code is "ko" (--lang, else the
// locale), English otherwise. Korean is drawn in the rounded face that has Hangul (the face of the game's Korean
// images); English in a Latin face of the game's, so an English player's first screens need no Hangul font (the
// web build downloads it only for Korean).
constexpr const char* OVERLAY_FONT_KOREAN = "fonts/Rounded-Hangul.ttf";
constexpr const char* OVERLAY_FONT_LATIN = "fonts/Roboto-Black.ttf";
bool overlayInKorean();
inline const char* overlayFont() { return overlayInKorean() ? OVERLAY_FONT_KOREAN : OVERLAY_FONT_LATIN; }
inline const char* overlayWords(const char* english, const char* korean) {
  return overlayInKorean() ? korean : english;
}
// The art of the overlays (images/host/): panels, ribbons and buttons drawn like the game's, without words.
constexpr const char* OVERLAY_IMAGES = "images/host/";
// Names of the panel and of the title ribbon on it, the area the overlay's words stay in.
constexpr const char* OVERLAY_PANEL_NAME = "HOST_PANEL";
constexpr const char* OVERLAY_RIBBON_NAME = "HOST_RIBBON";
// An image of images/host/ centred at `position`; nullptr (logged by the loader) when it cannot be read.
Sprite* addOverlayImage(Node* parent, const std::string& name, const Vec2& position, int zOrder = 0);

// Colours of the overlays' words: ink on the cream panels, white with an ink outline on the coloured ones.
const Color4B OVERLAY_INK(59, 42, 58, 255);
const Color4B OVERLAY_WHITE(255, 255, 255, 255);
constexpr int OVERLAY_OUTLINE = 4;

// A label in the overlay font, centred at `position`. With a `maxWidth` above 0 it is fitted to that width
// (fitTextToWidth).
Label* addOverlayText(Node* parent, const std::string& text, float fontSize, const Vec2& position, float maxWidth = 0);
// A paragraph: centred lines broken at spaces to stay within `width`, at `fontSize`, centred at `position`.
Label* addOverlayParagraph(Node* parent, const std::string& text, float fontSize, const Vec2& position, float width,
                           const Color4B& color);
// Lays the label's current text out at `fontSize` and keeps it within `maxWidth` points: the size shrinks, to no
// less than SMALLEST_TEXT_SCALE of `fontSize`; text still too wide then breaks into centred lines at spaces.
// Call again after changing the text.
constexpr float SMALLEST_TEXT_SCALE = 0.75f;
void fitTextToWidth(Label* label, float fontSize, float maxWidth);
// The width overlay text may use: the visible width less a margin on each side.
constexpr float OVERLAY_TEXT_MARGIN = 30.0f;
float overlayTextWidth();
// A button of `size` centred at `position`, its face the image `face` of images/host/ (a plain light rectangle
// when that cannot be read) with a white caption fitted inside; `onClick` runs on release inside it.
ui::Button* addOverlayButton(Node* parent, const std::string& caption, const std::string& face, const Size& size,
                             const Vec2& position, std::function<void()> onClick);

// The visible area in design points.
Rect visibleRect();

}  // namespace engine::java::host

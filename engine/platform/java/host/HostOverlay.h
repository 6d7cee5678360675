#pragma once
// The parts of the desktop host's overlays: the dim layer the consent form puts above the running scene (it swallows
// every touch), and the text and buttons of that form and of the ads' own screen.

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"

namespace engine::java::host {

// Above any popup of the game.
constexpr int kOverlayZOrder = 100000;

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
// A label in the bundled font, centred at `position`. With a `maxWidth` above 0 it is fitted to that width
// (fitTextToWidth).
Label* addOverlayText(Node* parent, const std::string& text, float fontSize, const Vec2& position,
                      float maxWidth = 0);
// Lays the label's current text out at `fontSize` and keeps it within `maxWidth` points: the size shrinks, to no
// less than kSmallestTextScale of `fontSize`; text still too wide then breaks into centred lines at spaces.
// Call again after changing the text.
constexpr float kSmallestTextScale = 0.75f;
void fitTextToWidth(Label* label, float fontSize, float maxWidth);
// The width overlay text may use: the visible width less a margin on each side.
constexpr float kOverlayTextMargin = 30.0f;
float overlayTextWidth();
// The look of a button without its input: a face with a caption, centred at `position` (for a screen that hit-tests
// its buttons itself).
Node* addOverlayButtonFace(Node* parent, const std::string& caption, const Size& size, const Vec2& position);
// A rectangular button with a caption, centred at `position`; `onClick` runs on release inside it.
ui::Button* addOverlayButton(Node* parent, const std::string& caption, const Size& size, const Vec2& position,
                             std::function<void()> onClick);

// The visible area in design points.
Rect visibleRect();

}  // namespace engine::java::host

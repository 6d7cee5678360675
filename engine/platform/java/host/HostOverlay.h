#pragma once
// Full-window overlays of the desktop host (ads, consent): a dim layer above the running scene that swallows
// every touch, with text and buttons made of plain engine nodes (no image files needed).

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"

namespace engine::java::host {

// Above any popup of the game.
constexpr int kOverlayZOrder = 100000;

// A dim layer covering the visible area, added to the running scene; nullptr (logged) without a running scene.
LayerColor* showOverlay(const Color4B& dim, const std::string& name);
// A label in the bundled font, centred at `position`.
Label* addOverlayText(Node* parent, const std::string& text, float fontSize, const Vec2& position);
// A rectangular button with a caption, centred at `position`; `onClick` runs on release inside it.
ui::Button* addOverlayButton(Node* parent, const std::string& caption, const Size& size, const Vec2& position,
                             std::function<void()> onClick);

// The visible area in design points.
Rect visibleRect();

}  // namespace engine::java::host

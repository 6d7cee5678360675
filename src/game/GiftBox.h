#pragma once
// A tappable gift balloon that drifts across the window on a wavy path, back and forth, each crossing from a
// freshly drawn side, height and number of waves, until the gift manager removes it.

#include <functional>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "game/GiftType.h"

class QMAnimationSprite;

class GiftBox : public engine::Node {
public:
  using ClickListener = std::function<void(engine::Node* box)>;

  // One crossing: where it starts and ends, its base height and its waves.
  struct Flight {
    float startX = 0;
    float endX = 0;
    float baseY = 0;
    int segments = 0;
    // Per wave: the two control points and the end point of its cubic Bézier.
    std::vector<engine::Vec2> control1, control2, end;
    float segmentSeconds = 0;
  };

  static constexpr float FRAME_SECONDS = 0.5f;
  static constexpr float CROSSING_SECONDS = 16.0f;
  static constexpr float PAUSE_SECONDS = 1.0f;
  static constexpr float WAVE_HEIGHT = 80.0f;
  static constexpr float FADE_SECONDS = 0.1f;
  static constexpr int MIN_SEGMENTS = 2;
  static constexpr int MAX_SEGMENTS = 4;

  static GiftBox* create(GiftType type);
  virtual bool init(GiftType type);

  // Waits `delay` seconds, crosses the window, waits a second and crosses again, for ever.
  void move(float delay);
  // Fades out and leaves the parent.
  void remove();

  // Draws one crossing for a window of `win` and a box `boxWidth` wide (the shared random generator).
  static Flight planFlight(const engine::Size& win, float boxWidth);

  GiftType getType() const { return type; }
  ClickListener getOnClickListener() const { return onClickListener; }
  void setOnClickListener(const ClickListener& listener) { onClickListener = listener; }
  QMAnimationSprite* getBalloon() const { return balloon; }

protected:
  GiftBox() = default;
  ~GiftBox() override = default;

private:
  GiftType type = GiftType::BOOST;
  ClickListener onClickListener;
  QMAnimationSprite* balloon = nullptr;  // a child of the box
};

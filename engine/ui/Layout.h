#pragma once
// A container widget that can paint its content box in a solid colour. The background has its own opacity,
// multiplied with the node's displayed opacity, so a fade of the node fades the background too. Children are
// drawn above the background; nothing is clipped.

#include "engine/render/Renderer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
  enum class BackGroundColorType { NONE, SOLID };

  static Layout* create();
  bool init() override;

  void setBackGroundColorType(BackGroundColorType type) { _backGroundColorType = type; }
  BackGroundColorType getBackGroundColorType() const { return _backGroundColorType; }
  void setBackGroundColor(const Color3B& color) { _backGroundColor = color; }
  const Color3B& getBackGroundColor() const { return _backGroundColor; }
  void setBackGroundColorOpacity(uint8_t opacity) { _backGroundColorOpacity = opacity; }
  uint8_t getBackGroundColorOpacity() const { return _backGroundColorOpacity; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  Layout() = default;
  ~Layout() override = default;

  BackGroundColorType _backGroundColorType = BackGroundColorType::NONE;
  Color3B _backGroundColor = Color3B::WHITE;
  uint8_t _backGroundColorOpacity = 255;
};

}  // namespace engine::ui

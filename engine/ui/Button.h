#pragma once
// An image button: normal, pressed and disabled images (Scale9Sprite renderers centred in the button), touch and
// click callbacks from Widget. The button adapts to its normal image's size unless scale-9 is enabled or
// ignoreContentAdaptWithSize(false) is set.
//
// Press feedback: with a pressed image, the pressed image is shown (scaled by 1 + zoom scale when the pressed
// action is enabled); without one, the normal image is scaled by 1 + zoom scale while pressed. A disabled button
// shows its disabled image (or the normal one when it has none).

#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
public:
  static Button* create();
  static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                        const std::string& disabledImage = "");

  bool init() override;
  virtual bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage);

  // An empty name leaves that image unset.
  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
  void loadTextureNormal(const std::string& file);
  void loadTexturePressed(const std::string& file);
  void loadTextureDisabled(const std::string& file);

  void setZoomScale(float scale) { _zoomScale = scale; }
  float getZoomScale() const { return _zoomScale; }
  void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
  bool isPressedActionEnabled() const { return _pressedActionEnabled; }

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  void setCapInsets(const Rect& insets);

  Size getVirtualRendererSize() const override;
  Scale9Sprite* getRendererNormal() const { return _normalRenderer; }
  Scale9Sprite* getRendererClicked() const { return _pressedRenderer; }
  Scale9Sprite* getRendererDisabled() const { return _disabledRenderer; }

protected:
  Button() = default;
  ~Button() override = default;

  void onSizeChanged() override;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;
  // Shows the renderer for the current state.
  void refreshState();

  Scale9Sprite* _normalRenderer = nullptr;  // children
  Scale9Sprite* _pressedRenderer = nullptr;
  Scale9Sprite* _disabledRenderer = nullptr;
  bool _normalLoaded = false;
  bool _pressedLoaded = false;
  bool _disabledLoaded = false;
  float _zoomScale = 0.1f;
  bool _pressedActionEnabled = false;
  bool _scale9Enabled = false;
};

}  // namespace engine::ui

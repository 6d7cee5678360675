#pragma once
// A widget that shows an image through a Scale9Sprite renderer (a child centred in the widget).
//
// By default the widget adapts to its image: its content size is the image's size and setContentSize() is
// ignored. setScale9Enabled(true) or ignoreContentAdaptWithSize(false) lets the caller size it; the image is
// then drawn at the widget's size: stretched (SIMPLE) or sliced by its cap insets (SLICE, see Scale9Sprite).
// setScale9Enabled(true) selects SLICE and false SIMPLE; setRenderingType() picks either directly.

#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
  static ImageView* create();
  static ImageView* create(const std::string& file);

  bool init() override;
  virtual bool initWithFile(const std::string& file);

  // A missing file shows the texture cache's placeholder.
  void loadTexture(const std::string& file);
  const std::string& getFile() const { return _file; }

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const;
  void setRenderingType(Scale9Sprite::RenderingType type);
  Scale9Sprite::RenderingType getRenderingType() const;

  Size getVirtualRendererSize() const override;
  Scale9Sprite* getVirtualRenderer() const { return _renderer; }

protected:
  ImageView() = default;
  ~ImageView() override = default;

  void onSizeChanged() override;

  Scale9Sprite* _renderer = nullptr;  // child
  std::string _file;
  bool _scale9Enabled = false;
};

}  // namespace engine::ui

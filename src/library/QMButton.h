#pragma once
// The game's button: a touchable widget with an optional image and an optional title inside a centred contents
// layer that scales while pressed. It plays no sound; the click listener does.

#include <functional>
#include <string>

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

// The phase reported to a touch listener.
enum class QMTouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };

class QMButton : public engine::ui::Widget {
public:
  struct _Config {
    std::string file;   // "" = no image
    engine::Size size;  // zero = the image's size
    std::string text;   // "" = no title
    std::string font;   // "" = the system font
    float fontSize = 0;
  };
  using ClickListener = std::function<void(engine::Node*)>;
  using TouchListener = std::function<void(engine::Node*, QMTouchEventType)>;

  static QMButton* create(const _Config& config);
  // An image button; a zero size takes the image's size.
  static QMButton* create(const std::string& file, const engine::Size& size);
  // A title-only button; it starts with a zero size, which the caller sets.
  static QMButton* create(const std::string& text, const std::string& font, float fontSize);

  virtual bool init(const _Config& config);
  virtual void initContents();
  virtual void initListener();
  virtual void updateTitlePosition();
  virtual void onTouchBegan();
  virtual void onTouchMoved();
  virtual void onTouchEnded();
  virtual void onTouchCanceled();
  virtual void onClick();
  virtual void setScale9Enabled(bool enabled);
  virtual void setRenderingType(engine::ui::Scale9Sprite::RenderingType type);
  // Sets the font size first when it is not 0; nullptr for a button without a title.
  virtual engine::Label* setTitle(const std::string& text, int fontSize);
  virtual ClickListener getOnClickListener() const { return onClickListener; }
  virtual void setOnClickListener(const ClickListener& listener) { onClickListener = listener; }
  virtual TouchListener getOnTouchListener() const { return onTouchListener; }
  virtual void setOnTouchListener(const TouchListener& listener) { onTouchListener = listener; }
  virtual float getZoomScale() const { return zoomScale; }
  virtual void setZoomScale(float scale) { zoomScale = scale; }
  virtual bool isScale9Enabled() const { return scale9Enabled; }
  virtual engine::ui::Layout* getContentsLayer() const { return contentsLayer; }
  virtual engine::ui::ImageView* getImage() const { return image; }
  virtual engine::Label* getTitle() const { return title; }

protected:
  QMButton() = default;
  ~QMButton() override;
  void onSizeChanged() override;

private:
  _Config config;
  ClickListener onClickListener;
  TouchListener onTouchListener;
  float zoomScale = 0.05f;
  bool scale9Enabled = false;
  engine::ui::Layout* contentsLayer = nullptr;
  engine::ui::ImageView* image = nullptr;
  engine::Label* title = nullptr;
};

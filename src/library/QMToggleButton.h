#pragma once
// A two-image on/off switch on the engine's image button. Before each change the listener is asked with the new
// state; answering true refuses the change.

#include <functional>
#include <string>

#include "engine/ui/Button.h"

class QMToggleButton : public engine::ui::Button {
public:
  using SelectedListener = std::function<bool(bool selected)>;

  static QMToggleButton* create(const std::string& offImage, const std::string& onImage,
                                const std::string& disabledImage);

  virtual bool init(const std::string& offImage, const std::string& onImage, const std::string& disabledImage);
  virtual bool isSelected() const { return selected; }
  virtual SelectedListener getOnSelectedListener() const { return onSelectedListener; }
  virtual void setOnSelectedListener(const SelectedListener& listener) { onSelectedListener = listener; }
  // Shows the matching image; does not ask the listener.
  void setSelected(bool value);

protected:
  QMToggleButton() = default;
  ~QMToggleButton() override;
  void releaseUpEvent() override;

private:
  std::string offImage;
  std::string onImage;
  std::string disabledImage;
  bool selected = false;
  SelectedListener onSelectedListener;
};

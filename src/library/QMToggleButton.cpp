/*
 * Makes a button's release flip an on/off state shown by its normal texture. The release goes
 * through the base class, then the listener, and reaches setSelected() only when the change is not
 * refused.
 */
#include "library/QMToggleButton.h"

#include <new>

#include "engine/base/RefPtr.h"

QMToggleButton* QMToggleButton::create(const std::string& off, const std::string& on, const std::string& disabled) {
  auto* button = new (std::nothrow) QMToggleButton();
  if (button && button->init(off, on, disabled)) {
    button->autorelease();
    return button;
  }
  delete button;
  return nullptr;
}

QMToggleButton::~QMToggleButton() { onSelectedListener = nullptr; }

bool QMToggleButton::init(const std::string& off, const std::string& on, const std::string& disabled) {
  if (!engine::ui::Button::init(off, "", disabled)) return false;
  offImage = off;
  onImage = on;
  disabledImage = disabled;
  selected = false;
  return true;
}

void QMToggleButton::setSelected(bool value) {
  selected = value;
  loadTextureNormal(selected ? onImage : offImage);
}

void QMToggleButton::releaseUpEvent() {
  engine::ui::Button::releaseUpEvent();
  engine::RefPtr<QMToggleButton> self(this);
  // The listener gets the state to come: true while the switch is off. Without a listener the
  // switch flips.
  if (onSelectedListener && onSelectedListener(!selected)) return;
  setSelected(!selected);
}

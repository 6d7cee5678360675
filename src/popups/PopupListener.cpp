/*
 * Makes empty, autoreleased listener records; whoever keeps one must retain it.
 */
#include "popups/PopupListener.h"

#include <new>

PopupListener* PopupListener::create() {
  auto* listener = new (std::nothrow) PopupListener();
  if (listener) listener->autorelease();
  return listener;
}

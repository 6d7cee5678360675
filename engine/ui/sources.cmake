# UI widgets: touchable widget base, scale-9 sprite, image view, image button, layout panel.
list(APPEND ENGINE_SOURCES
  ui/Widget.cpp
  ui/Scale9Sprite.cpp
  ui/ImageView.cpp
  ui/Button.cpp
  ui/Layout.cpp
)

# UI widgets driven through the real event dispatcher.
tressmoor_add_test(render_widget_test render
  engine/ui/WidgetTest.cpp
)

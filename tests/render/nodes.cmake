# The drawable nodes and UI widgets (offscreen GL ES 2, the null renderer, and the event dispatcher).
tressmoor_add_test(render_nodes_test render
  render/NodeDrawTest.cpp
  render/LabelTest.cpp
  render/ParticleSystemTest.cpp
  render/WidgetTest.cpp
)

# Render textures, clipping nodes and captures on offscreen GL.
tressmoor_add_test(render_scene_test render
  render/ClippingNodeTest.cpp
  render/StencilBoundsTest.cpp
)

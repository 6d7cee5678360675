# The node tree and the Director.
tressmoor_add_test(engine_scene_test engine
  engine/scene/NodeTest.cpp
  engine/scene/DirectorTest.cpp
  engine/scene/DamageTrackerTest.cpp
)

# The node-to-parent transform a node keeps between frames, and what throws it away.
tressmoor_add_test(engine_transform_cache_test engine
  engine/scene/NodeTransformCacheTest.cpp
)

# The drawable nodes (offscreen GL ES 2, the null renderer).
tressmoor_add_test(render_nodes_test render
  engine/scene/NodeDrawTest.cpp
  engine/scene/LabelTest.cpp
  engine/scene/ParticleSystemTest.cpp
)

# Render textures, clipping nodes and captures on offscreen GL.
tressmoor_add_test(render_scene_test render
  engine/scene/ClippingNodeTest.cpp
  engine/scene/StencilBoundsTest.cpp
  engine/scene/PartialRedrawTest.cpp
)

# Particle descriptions that cannot be read: one report per path, empty finished systems after it.
tressmoor_add_test(render_particle_file_test render
  engine/scene/ParticleFileMemoryTest.cpp
)

# The corner texture coordinates and vertex colour a sprite keeps between draws, and what refreshes them.
tressmoor_add_test(render_sprite_cache_test render
  engine/scene/SpriteQuadCacheTest.cpp
)

# Sprites of mostly transparent images drawn as the polygon around what can show, and opaque batches unblended.
tressmoor_add_test(render_sprite_shape_test render
  engine/scene/SpriteShapeTest.cpp
)

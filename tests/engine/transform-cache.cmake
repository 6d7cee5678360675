# The node-to-parent transform a node keeps between frames, and what throws it away.
tressmoor_add_test(engine_transform_cache_test engine
  engine/NodeTransformCacheTest.cpp
)

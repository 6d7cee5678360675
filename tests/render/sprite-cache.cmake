# The corner texture coordinates and vertex colour a sprite keeps between draws, and what refreshes them.
tressmoor_add_test(render_sprite_cache_test render
  render/SpriteQuadCacheTest.cpp
)

# Particle descriptions that cannot be read: one report per path, empty finished systems after it.
tressmoor_add_test(render_particle_file_test render
  render/ParticleFileMemoryTest.cpp
)

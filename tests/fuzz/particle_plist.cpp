// The particle description reader: the property list parser, the description it gives, and a system built from
// that description stepped and drawn for a few frames (the texture name is kept out: file access is not this
// reader's part).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const std::string xml(reinterpret_cast<const char*>(data), size);
  engine::ValueMap map;
  std::string error;
  if (!engine::PropertyList::parse(xml, map, error)) {
    FUZZ_CHECK(map.empty());
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  engine::ParticleDescription description = engine::ParticleDescription::fromValueMap(map, "particles/");
  FUZZ_CHECK(description.maxParticles >= 0 && description.maxParticles <= engine::ParticleDescription::MAX_PARTICLES);
  FUZZ_CHECK(description.emissionRate >= 0);
  description.textureFile.clear();

  static engine::NullRenderer renderer;
  auto* system = engine::ParticleSystemQuad::createWithDescription(description);
  FUZZ_CHECK(system != nullptr);
  for (int frame = 0; frame < 8; ++frame) {
    system->update(frame < 4 ? 1.0f / 60.0f : 0.5f);
    FUZZ_CHECK(system->getParticleCount() <= description.maxParticles);
    renderer.beginFrame(engine::Size(720, 1280), engine::Rect(0, 0, 720, 1280));
    system->draw(&renderer, engine::AffineTransform::identity(), 0);
    renderer.endFrame();
  }
  engine::AutoreleasePool::getInstance()->clear();
  return 0;
}

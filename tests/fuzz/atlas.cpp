// The skeleton atlas reader (page images are not loaded: their size comes from the regions).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/skeleton/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto atlas = engine::skeleton::Atlas::parse(text, "atlas/", false, &error);
  if (!atlas) {
    // A rejected text must come with a message; an accepted one has to keep the limits and links
    // checked below.
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(atlas->getPages().size() <= engine::skeleton::Atlas::MAX_PAGES);
  FUZZ_CHECK(atlas->getRegions().size() <= engine::skeleton::Atlas::MAX_REGIONS);
  for (const auto& region : atlas->getRegions()) {
    FUZZ_CHECK(region.page >= 0 && region.page < static_cast<int>(atlas->getPages().size()));
    // Looks up by name and asks only for some match, not for this region's own index, so regions
    // sharing a name pass too.
    FUZZ_CHECK(atlas->findRegion(region.name) >= 0);
  }
  return 0;
}

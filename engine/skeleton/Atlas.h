#pragma once
// A texture atlas for skeletons: page images and the named rectangles (regions) on them.
// File format (JSON): { "pages": [ { "image": "page.png", "regions": { "name": { "x", "y", "w", "h" } } } ] }
// Image paths are relative to the atlas file; x, y are pixels from the top-left of the page image.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine::skeleton {

struct AtlasPage {
  std::string imagePath;  // as the texture cache resolves it (the atlas folder + the file's image name)
  RefPtr<Texture2D> texture;
  int width = 0;  // pixels of the page as loaded
  int height = 0;
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels, from the top-left
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;     // texture coordinates (v = 0 is the top row)
};

class Atlas {
public:
  static constexpr size_t MAX_FILE_SIZE = 1u << 20;
  static constexpr size_t MAX_PAGES = 64;
  static constexpr size_t MAX_REGIONS = 4096;

  // Reads the atlas file and loads its page images through the texture cache (a missing image gets the cache's
  // placeholder and its warning). nullptr, with one log line, when the atlas file is missing or broken.
  static std::unique_ptr<Atlas> loadFromFile(const std::string& atlasFile);
  // Parses atlas text; page images are looked up as `folder` + image name. With loadTextures false the pages
  // keep no texture and their size is taken as the bounding box of their regions (for tests of the parser).
  // nullptr with the reason in `error` when broken.
  static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& folder, bool loadTextures,
                                      std::string* error);

  const std::vector<AtlasPage>& getPages() const { return _pages; }
  const std::vector<AtlasRegion>& getRegions() const { return _regions; }
  // Index of the region, -1 when absent.
  int findRegion(const std::string& name) const;

private:
  std::vector<AtlasPage> _pages;
  std::vector<AtlasRegion> _regions;
};

}  // namespace engine::skeleton

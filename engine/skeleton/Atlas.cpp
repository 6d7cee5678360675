/*
 * Turns a JSON atlas description into pages and named regions with normalized texture coordinates.
 * Loading from a file reads the text and passes it to parse(), which checks each page and region
 * before storing it and gives up on the first problem, discarding the partly built atlas. Regions
 * of all pages share one flat list, and each holds the index of its page. Coordinates are filled
 * in only after a page's regions are read, because the page size may depend on them.
 */
#include "engine/skeleton/Atlas.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/FileUtils.h"

namespace engine::skeleton {

namespace {

// Fractions are truncated, so 12.7 becomes 12 and a width of 0.5 becomes 0, which the caller
// rejects. The upper bound keeps sums such as x + width at 2,000,000 or less, well within int. On
// failure the output is left untouched.
bool readInt(const rapidjson::Value& object, const char* name, int* out) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsNumber()) return false;
  double value = it->value.GetDouble();
  if (value < 0 || value > 1e6) return false;
  *out = int(value);
  return true;
}

// The slash is kept so a name can be appended directly: "ui/hero.json" gives "ui/", and a bare
// file name gives an empty folder.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// A linear search whose result indexes the flat region list, not a position within one page.
// parse() also calls it for each new region to detect duplicates, so that cost grows with the
// square of the region count.
int Atlas::findRegion(const std::string& name) const {
  for (size_t i = 0; i < _regions.size(); ++i) {
    if (_regions[i].name == name) return int(i);
  }
  return -1;
}

std::unique_ptr<Atlas> Atlas::loadFromFile(const std::string& atlasFile) {
  auto* files = FileUtils::getInstance();
  if (!files->isFileExist(atlasFile)) {
    log::warn("skeleton: atlas file '%s' not found", atlasFile.c_str());
    return nullptr;
  }
  std::string text = files->getStringFromFile(atlasFile);
  std::string error;
  auto atlas = parse(text, folderOf(atlasFile), true, &error);
  if (!atlas) log::warn("skeleton: atlas file '%s' is broken: %s", atlasFile.c_str(), error.c_str());
  return atlas;
}

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& folder, bool loadTextures,
                                    std::string* error) {
  auto fail = [error](const std::string& reason) -> std::unique_ptr<Atlas> {
    if (error) *error = reason;
    return nullptr;
  };
  if (text.empty()) return fail("empty file");
  // Checked before parsing, so an oversized text never reaches the JSON parser.
  if (text.size() > MAX_FILE_SIZE) return fail("file too large");

  rapidjson::Document doc;
  std::string jsonError;
  if (!json::parse(doc, text, &jsonError, {SkeletonData::MAX_NESTING})) return fail("not JSON: " + jsonError);
  if (!doc.IsObject()) return fail("not a JSON object");
  auto pages = doc.FindMember("pages");
  if (pages == doc.MemberEnd() || !pages->value.IsArray()) return fail("no \"pages\" array");
  if (pages->value.Size() > MAX_PAGES) return fail("too many pages");

  auto atlas = std::make_unique<Atlas>();
  for (const auto& pageJson : pages->value.GetArray()) {
    if (!pageJson.IsObject()) return fail("a page is not an object");
    auto image = pageJson.FindMember("image");
    if (image == pageJson.MemberEnd() || !image->value.IsString() || image->value.GetStringLength() == 0) {
      return fail("a page has no image");
    }
    AtlasPage page;
    page.imagePath = FileUtils::contentPath(folder, image->value.GetString());
    if (page.imagePath.empty()) {
      return fail(std::string("page image '") + image->value.GetString() + "' is not a relative name");
    }
    // The page is appended only at the end of this pass, so the current count is the index it will
    // get.
    int pageIndex = int(atlas->_pages.size());

    auto regions = pageJson.FindMember("regions");
    if (regions == pageJson.MemberEnd() || !regions->value.IsObject()) return fail("a page has no regions");
    // Marks where this page's regions begin in the shared list, so the coordinate pass below
    // leaves earlier pages alone.
    size_t firstRegion = atlas->_regions.size();
    int extentX = 0, extentY = 0;
    for (const auto& member : regions->value.GetObject()) {
      if (atlas->_regions.size() >= MAX_REGIONS) return fail("too many regions");
      if (!member.value.IsObject())
        return fail(std::string("region '") + member.name.GetString() + "' is not an object");
      AtlasRegion region;
      region.name = member.name.GetString();
      region.page = pageIndex;
      if (!readInt(member.value, "x", &region.x) || !readInt(member.value, "y", &region.y) ||
          !readInt(member.value, "w", &region.width) || !readInt(member.value, "h", &region.height) ||
          region.width == 0 || region.height == 0) {
        return fail("region '" + region.name + "' needs x, y, w, h (w and h above 0)");
      }
      // The search covers earlier pages as well, so a name must be unique in the whole atlas.
      if (atlas->findRegion(region.name) >= 0) return fail("region '" + region.name + "' appears twice");
      extentX = std::max(extentX, region.x + region.width);
      extentY = std::max(extentY, region.y + region.height);
      atlas->_regions.push_back(std::move(region));
    }

    if (loadTextures) {
      auto* cache = TextureCache::getInstance();
      page.texture = cache->addImage(page.imagePath);
      page.width = page.texture->getPixelsWide();
      page.height = page.texture->getPixelsHigh();
      // A real page must hold its regions; the placeholder of a missing image is drawn stretched instead.
      if (!cache->isPlaceholder(page.texture.get()) && (extentX > page.width || extentY > page.height)) {
        return fail("a region lies outside page image '" + page.imagePath + "'");
      }
    } else {
      // Without textures the page is taken to be just large enough for its regions: 64x64 regions
      // at x 0 and x 64 give a width of 128, so the second starts at u 0.5. The minimum of 1 keeps
      // the size nonzero for a page with no regions.
      page.width = std::max(extentX, 1);
      page.height = std::max(extentY, 1);
    }
    // Clamping matters for a placeholder texture, which may be smaller than the regions; otherwise
    // the extents already fit the page and the values lie within 0 to 1.
    for (size_t i = firstRegion; i < atlas->_regions.size(); ++i) {
      AtlasRegion& region = atlas->_regions[i];
      region.u0 = std::clamp(float(region.x) / float(page.width), 0.0f, 1.0f);
      region.v0 = std::clamp(float(region.y) / float(page.height), 0.0f, 1.0f);
      region.u1 = std::clamp(float(region.x + region.width) / float(page.width), 0.0f, 1.0f);
      region.v1 = std::clamp(float(region.y + region.height) / float(page.height), 0.0f, 1.0f);
    }
    atlas->_pages.push_back(std::move(page));
  }
  // An empty "pages" array passes the type check above and is refused here.
  if (atlas->_pages.empty()) return fail("no pages");
  return atlas;
}

}  // namespace engine::skeleton

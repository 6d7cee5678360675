// The skeleton reader: skeleton JSON against a fixed atlas that holds every region of the shipped and fixture
// atlases, then a skeleton posed by each animation it gives, at its start, middle, end and past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "FuzzSupport.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

// One atlas text with a page per atlas file, each region name once.
std::string combinedAtlas() {
  // The order counts: a region name found in several atlases keeps the entry of the first file
  // listed here.
  const char* files[] = {"/tests/fixtures/skeleton/arm.atlas", "/assets/images/game/tutorial.atlas",
                         "/assets/images/game/tress_speech_balloon.atlas", "/assets/images/splash/ornvale_logo.atlas"};
  rapidjson::Document combined(rapidjson::kObjectType);
  auto& allocator = combined.GetAllocator();
  rapidjson::Value pages(rapidjson::kArrayType);
  std::set<std::string> names;
  for (const char* file : files) {
    std::ifstream in(std::string(TRESSMOOR_SOURCE_DIR) + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document atlas;
    atlas.Parse(text.str().c_str());
    // A file that cannot be opened leaves the text empty, which is a parse error, so it ends here
    // as well instead of giving an atlas with regions left out.
    if (atlas.HasParseError() || !atlas.IsObject() || !atlas.HasMember("pages")) {
      std::fprintf(stderr, "skeleton_json: cannot read the atlas %s\n", file);
      std::abort();
    }
    for (auto& page : atlas["pages"].GetArray()) {
      rapidjson::Value regions(rapidjson::kObjectType);
      // By index: comparing RapidJSON's member iterators is ambiguous in C++20.
      const rapidjson::Value& source = page["regions"];
      for (rapidjson::SizeType i = 0; i < source.MemberCount(); ++i) {
        // MemberBegin() + i reaches the i-th member without comparing iterators.
        const auto& region = *(source.MemberBegin() + i);
        if (!names.insert(region.name.GetString()).second) continue;
        // Name and value are deep copies made with the combined document's allocator, because
        // atlas and its memory are gone before the next file is read.
        regions.AddMember(rapidjson::Value(region.name, allocator), rapidjson::Value(region.value, allocator),
                          allocator);
      }
      // A page whose regions were all taken from earlier pages is dropped.
      if (regions.MemberCount() == 0) continue;
      rapidjson::Value copy(rapidjson::kObjectType);
      copy.AddMember("image", rapidjson::Value(page["image"], allocator), allocator);
      // AddMember moves its value: regions is null after this line, and so is copy after PushBack.
      copy.AddMember("regions", regions, allocator);
      pages.PushBack(copy, allocator);
    }
  }
  combined.AddMember("pages", pages, allocator);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  combined.Accept(writer);
  return buffer.GetString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  // The files are read once per process. Only the text is kept, because each run hands its own
  // parsed atlas over to the skeleton data.
  static const std::string atlasText = combinedAtlas();
  std::string error;
  auto atlas = engine::skeleton::Atlas::parse(atlasText, "atlas/", false, &error);
  FUZZ_CHECK(atlas != nullptr);

  const std::string json(reinterpret_cast<const char*>(data), size);
  auto skeletonData = engine::skeleton::SkeletonData::parse(json, std::move(atlas), 1.0f, &error);
  if (!skeletonData) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  engine::skeleton::Skeleton skeleton(*skeletonData);
  for (const auto& animation : skeletonData->getAnimations()) {
    // A duration of 2 gives the times 0, 1, 2 and 3; a duration of 0 gives 0 three times and then
    // 1.
    for (float time : {0.0f, animation.duration / 2, animation.duration, animation.duration + 1}) {
      // Starting again from the setup pose keeps the previous time or animation out of this one.
      // The world transforms come last, since they are worked out from the pose just applied.
      skeleton.setToSetupPose();
      animation.apply(skeleton, time);
      skeleton.updateWorldTransform();
    }
  }
  // Checks the order left by the last pose, or the initial one if there are no animations: each
  // entry has to be a valid slot index.
  for (int index : skeleton.getDrawOrder()) {
    FUZZ_CHECK(index >= 0 && index < static_cast<int>(skeletonData->getSlots().size()));
  }
  return 0;
}

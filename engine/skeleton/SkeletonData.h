#pragma once
// Skeleton data: bones, slots, region attachments and keyed animations, loaded from a skeleton JSON file and its
// atlas (docs/formats/skeleton.md). Immutable once loaded; a Skeleton holds the pose of one instance.
//
// Everything of the skeletal-animation runtime lives in namespace engine::skeleton. Inside a skeleton, points are
// y up with the origin at the skeleton's origin and rotations are degrees counter-clockwise; the node converts to
// the scene graph when it draws.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

class Skeleton;

// Interpolation from a key to the next one.
enum class CurveType { Linear, Stepped };

template <class V>
struct Key {
  float time = 0;
  V value{};
  CurveType curve = CurveType::Linear;
};

struct BoneData {
  std::string name;
  int parent = -1;  // index of the parent bone; parents come before children
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct RegionAttachment {
  std::string name;
  int region = -1;  // index into the atlas regions
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color4F color{1, 1, 1, 1};
  int attachment = -1;  // setup attachment: index into `attachments`, -1 = none
  std::vector<RegionAttachment> attachments;

  int findAttachment(const std::string& attachmentName) const;
};

struct BoneTimeline {
  int bone = 0;
  std::vector<Key<Vec2>> translate;  // added to the setup position
  std::vector<Key<float>> rotate;    // degrees added to the setup rotation
  std::vector<Key<Vec2>> scale;      // multiplies the setup scale
};

struct SlotTimeline {
  int slot = 0;
  std::vector<Key<Color4F>> color;
  std::vector<Key<int>> attachment;  // attachment index, -1 hides the slot (the curve is ignored)
};

class Animation {
public:
  std::string name;
  float duration = 0;  // time of the last key over all timelines
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<Key<std::vector<int>>> drawOrder;  // full slot order from each key's time on

  // Poses the skeleton at `time` seconds: keyed values replace (bones: offset from) the setup pose; what the
  // animation does not key is left as it is.
  void apply(Skeleton& skeleton, float time) const;
};

class SkeletonData {
public:
  // Bounds on what a file may declare: larger files are refused as broken.
  static constexpr size_t MAX_FILE_SIZE = 4u << 20;
  static constexpr unsigned MAX_NESTING = 32;
  static constexpr size_t MAX_BONES = 1024;
  static constexpr size_t MAX_SLOTS = 1024;
  static constexpr size_t MAX_KEYS_PER_TIMELINE = 65536;
  // Draw-order keys times slots, over all animations.
  static constexpr size_t MAX_DRAW_ORDER_ENTRIES = 1u << 20;

  // Reads both files (asset paths or absolute paths); nullptr, with one log line, when either is missing or
  // broken. `scale` multiplies every length (positions, translations, attachment sizes).
  static std::unique_ptr<SkeletonData> loadFromFiles(const std::string& jsonFile, const std::string& atlasFile,
                                                     float scale);
  // Parses skeleton JSON text against an already loaded atlas (which the data takes over). On failure returns
  // nullptr and puts the reason in `error`; logs nothing.
  static std::unique_ptr<SkeletonData> parse(const std::string& jsonText, std::unique_ptr<Atlas> atlas, float scale,
                                             std::string* error);

  float getWidth() const { return _width; }
  float getHeight() const { return _height; }
  const std::vector<BoneData>& getBones() const { return _bones; }
  const std::vector<SlotData>& getSlots() const { return _slots; }
  const std::vector<Animation>& getAnimations() const { return _animations; }
  const Atlas& getAtlas() const { return *_atlas; }

  int findBone(const std::string& name) const;
  int findSlot(const std::string& name) const;
  // nullptr when absent.
  const Animation* findAnimation(const std::string& name) const;

private:
  SkeletonData() = default;
  friend class SkeletonJsonReader;

  float _width = 0;
  float _height = 0;
  std::vector<BoneData> _bones;
  std::vector<SlotData> _slots;
  std::vector<Animation> _animations;
  std::unique_ptr<Atlas> _atlas;
};

}  // namespace engine::skeleton

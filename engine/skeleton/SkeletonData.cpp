/*
 * Builds SkeletonData from JSON text and an atlas, turning the names of bones, slots, attachments
 * and regions into indices. loadFromFiles() fetches both inputs and hands them to parse(), which
 * checks them and lets a short-lived reader fill the new object. The reader goes through bones,
 * slots, attachments and animations in that order, because later stages look up names that earlier
 * ones recorded. The first failure ends the reading, and the partly filled object is destroyed
 * together with its atlas. Lengths are multiplied by the load scale as they are read, while
 * angles, scale factors and times are not.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine::skeleton {

using Json = rapidjson::Value;

// Linear search in which the first match wins if a name occurs more than once.
int SlotData::findAttachment(const std::string& attachmentName) const {
  for (size_t i = 0; i < attachments.size(); ++i) {
    if (attachments[i].name == attachmentName) return int(i);
  }
  return -1;
}

int SkeletonData::findBone(const std::string& name) const {
  for (size_t i = 0; i < _bones.size(); ++i) {
    if (_bones[i].name == name) return int(i);
  }
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (size_t i = 0; i < _slots.size(); ++i) {
    if (_slots[i].name == name) return int(i);
  }
  return -1;
}

// The result points into _animations, so it must not be used after this SkeletonData is gone.
const Animation* SkeletonData::findAnimation(const std::string& name) const {
  for (const Animation& animation : _animations) {
    if (animation.name == name) return &animation;
  }
  return nullptr;
}

// Reads the JSON document into SkeletonData; every failure sets `error` and returns false.
class SkeletonJsonReader {
public:
  // The data must already own its atlas, because attachments are resolved against the atlas
  // regions.
  SkeletonJsonReader(SkeletonData& data, float scale) : _data(data), _scale(scale) {}

  bool read(const Json& root) {
    if (!root.IsObject()) return fail("not a JSON object");
    // The size block is optional, and a missing or unusable width or height counts as 0.
    if (auto it = root.FindMember("skeleton"); it != root.MemberEnd()) {
      if (!it->value.IsObject()) return fail("\"skeleton\" is not an object");
      _data._width = number(it->value, "width", 0, _scale);
      _data._height = number(it->value, "height", 0, _scale);
    }
    // The order matters: slots need the bone index, attachments need the slot index, and
    // animations need all three. The && chain stops at the first stage that fails.
    return readBones(root) && readSlots(root) && readAttachments(root) && readAnimations(root);
  }

  std::string error;

private:
  // Keeps the first reason if called again, and returns false so that callers can report and leave
  // in one statement.
  bool fail(const std::string& reason) {
    if (error.empty()) error = reason;
    return false;
  }

  // A number member times `factor`; the fallback when it is absent, not a number, or the result does not fit a
  // float (converting such a double is undefined, and an infinite position or time would break the pose).
  static float number(const Json& object, const char* name, float fallback, float factor = 1) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsNumber()) return fallback;
    // The product is formed in double so that the range check comes before the narrowing. For
    // example 1e38 times 10 is 1e39, above the float limit of about 3.4e38, and yields the
    // fallback. The fallback itself is not multiplied by the factor, so callers pass it already
    // scaled.
    const double value = it->value.GetDouble() * double(factor);
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max()) ? float(value)
                                                                                                 : fallback;
  }

  // Index of a name, -1 when absent.
  static int lookup(const std::unordered_map<std::string, int>& index, const std::string& name) {
    auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
  }

  // Absent and non-string members both give null. The pointer refers to memory of the JSON
  // document, so names that are kept are copied into a std::string.
  static const char* string(const Json& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : nullptr;
  }

  static bool parseColor(const char* text, Color4F* out) {
    if (!text) return false;
    std::string hex(text);
    // The digits are checked first because strtoul would also accept leading spaces, a sign or a
    // 0x prefix, and would stop quietly at a bad character. On failure `out` is left untouched.
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    // The first two digits end up in the highest byte: "ff8000ff" gives red 1, green 128/255
    // (about 0.5), blue 0 and alpha 1.
    unsigned long rgba = std::strtoul(hex.c_str(), nullptr, 16);
    *out = Color4F(float((rgba >> 24) & 0xff) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
                   float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
    return true;
  }

  // Unlike the other sections this one is required and must not be empty, since slots can only
  // hang on a bone.
  bool readBones(const Json& root) {
    auto it = root.FindMember("bones");
    if (it == root.MemberEnd() || !it->value.IsArray() || it->value.Empty()) return fail("no \"bones\" array");
    if (it->value.Size() > SkeletonData::MAX_BONES) return fail("too many bones");
    for (const Json& boneJson : it->value.GetArray()) {
      if (!boneJson.IsObject()) return fail("a bone is not an object");
      BoneData bone;
      const char* name = string(boneJson, "name");
      if (!name || !*name) return fail("a bone has no name");
      bone.name = name;
      // The current size is the position the bone will take when it is pushed below. emplace()
      // refuses a name it already holds, which is how duplicates are found.
      if (!_boneIndex.emplace(bone.name, int(_data._bones.size())).second) {
        return fail("bone '" + bone.name + "' appears twice");
      }
      // The lookup knows only names recorded so far, so a parent listed further down the array is
      // refused. A parent that is absent or not a string leaves the default in place.
      if (const char* parent = string(boneJson, "parent")) {
        bone.parent = lookup(_boneIndex, parent);
        if (bone.parent < 0) return fail("bone '" + bone.name + "' names parent '" + parent + "' before it is defined");
      }
      bone.x = number(boneJson, "x", 0, _scale);
      bone.y = number(boneJson, "y", 0, _scale);
      // Rotation and scale factors carry no length, so the load scale is left out here.
      bone.rotation = number(boneJson, "rotation", 0);
      bone.scaleX = number(boneJson, "scaleX", 1);
      bone.scaleY = number(boneJson, "scaleY", 1);
      _data._bones.push_back(std::move(bone));
    }
    return true;
  }

  // A skeleton without slots is accepted; it has bones to pose but nothing to show.
  bool readSlots(const Json& root) {
    auto it = root.FindMember("slots");
    if (it == root.MemberEnd()) return true;
    if (!it->value.IsArray()) return fail("\"slots\" is not an array");
    if (it->value.Size() > SkeletonData::MAX_SLOTS) return fail("too many slots");
    for (const Json& slotJson : it->value.GetArray()) {
      if (!slotJson.IsObject()) return fail("a slot is not an object");
      SlotData slot;
      const char* name = string(slotJson, "name");
      const char* bone = string(slotJson, "bone");
      if (!name || !*name || !bone) return fail("a slot needs a name and a bone");
      slot.name = name;
      if (!_slotIndex.emplace(slot.name, int(_data._slots.size())).second) {
        return fail("slot '" + slot.name + "' appears twice");
      }
      slot.bone = lookup(_boneIndex, bone);
      if (slot.bone < 0) return fail("slot '" + slot.name + "' names unknown bone '" + bone + "'");
      // A missing colour keeps the default, but one that is present must be valid: for a
      // non-string, string() gives null and parseColor() refuses it.
      if (slotJson.HasMember("color") && !parseColor(string(slotJson, "color"), &slot.color)) {
        return fail("slot '" + slot.name + "' has a colour that is not \"rrggbbaa\"");
      }
      // The attachments are not known yet, so only the name is noted and readAttachments()
      // resolves it later. A slot without one gets an empty entry, which keeps this list in step
      // with the slots.
      if (const char* attachment = string(slotJson, "attachment")) _setupAttachments.emplace_back(attachment);
      else _setupAttachments.emplace_back();
      _data._slots.push_back(std::move(slot));
      // One name index per slot, added even if the slot never gets attachments, so that slot
      // numbers can be used on it directly.
      _attachmentIndex.emplace_back();
    }
    return true;
  }

  bool readAttachments(const Json& root) {
    auto it = root.FindMember("attachments");
    if (it != root.MemberEnd()) {
      if (!it->value.IsObject()) return fail("\"attachments\" is not an object");
      std::unordered_map<std::string, int> regionIndex;
      const auto& regions = _data._atlas->getRegions();
      // If the atlas repeats a region name, emplace() keeps the first.
      for (size_t i = 0; i < regions.size(); ++i) regionIndex.emplace(regions[i].name, int(i));
      for (const auto& slotMember : it->value.GetObject()) {
        int slotIndex = lookup(_slotIndex, slotMember.name.GetString());
        if (slotIndex < 0)
          return fail(std::string("attachments for unknown slot '") + slotMember.name.GetString() + "'");
        if (!slotMember.value.IsObject()) return fail("attachments of a slot are not an object");
        SlotData& slot = _data._slots[size_t(slotIndex)];
        for (const auto& member : slotMember.value.GetObject()) {
          if (!member.value.IsObject()) return fail("an attachment is not an object");
          RegionAttachment attachment;
          attachment.name = member.name.GetString();
          const char* region = string(member.value, "region");
          // Without a "region" member, the attachment's own name is taken as the region name.
          std::string regionName = region ? region : attachment.name;
          attachment.region = lookup(regionIndex, regionName);
          if (attachment.region < 0)
            return fail("attachment '" + attachment.name + "' names region '" + regionName + "' that the atlas lacks");
          attachment.x = number(member.value, "x", 0, _scale);
          attachment.y = number(member.value, "y", 0, _scale);
          attachment.rotation = number(member.value, "rotation", 0);
          attachment.scaleX = number(member.value, "scaleX", 1);
          attachment.scaleY = number(member.value, "scaleY", 1);
          const AtlasRegion& atlasRegion = _data._atlas->getRegions()[size_t(attachment.region)];
          // The size defaults to the region's pixels, scaled here because number() does not scale
          // a fallback. With scale 0.5, a region 64 wide gives 32, while an explicit width of 100
          // gives 50.
          attachment.width = number(member.value, "width", float(atlasRegion.width) * _scale, _scale);
          attachment.height = number(member.value, "height", float(atlasRegion.height) * _scale, _scale);
          // The first attachment of a name is the one names find, as SlotData::findAttachment does.
          _attachmentIndex[size_t(slotIndex)].emplace(attachment.name, int(slot.attachments.size()));
          slot.attachments.push_back(std::move(attachment));
        }
      }
    }
    // Resolves the names noted by readSlots(). This also runs when the file has no "attachments"
    // section, so a slot that names an attachment then fails instead of silently showing nothing.
    for (size_t i = 0; i < _data._slots.size(); ++i) {
      SlotData& slot = _data._slots[i];
      if (_setupAttachments[i].empty()) continue;
      slot.attachment = lookup(_attachmentIndex[i], _setupAttachments[i]);
      if (slot.attachment < 0)
        return fail("slot '" + slot.name + "' shows unknown attachment '" + _setupAttachments[i] + "'");
    }
    return true;
  }

  // Reads the keys of one timeline; `readValue` fills a key's value from its JSON object.
  template <class V, class ReadValue>
  bool readKeys(const Json& array, const std::string& what, std::vector<Key<V>>* keys, float* duration,
                ReadValue readValue) {
    if (!array.IsArray()) return fail(what + " is not an array");
    if (array.Size() > SkeletonData::MAX_KEYS_PER_TIMELINE) return fail(what + " has too many keys");
    for (const Json& keyJson : array.GetArray()) {
      if (!keyJson.IsObject()) return fail(what + " has a key that is not an object");
      Key<V> key;
      // The fallback of -1 sends a missing, non-numeric or oversized time into the same rejection
      // as a negative one.
      key.time = number(keyJson, "time", -1);
      if (key.time < 0) return fail(what + " has a key without a time of 0 or more");
      // "linear" keeps the key's default curve, as does a curve that is absent or not a string.
      // Any other string is an error.
      if (const char* curve = string(keyJson, "curve")) {
        std::string curveName(curve);
        if (curveName == "stepped") key.curve = CurveType::Stepped;
        else if (curveName != "linear") return fail(what + " has unknown curve '" + curveName + "'");
      }
      if (!readValue(keyJson, &key.value)) return fail(what + " has a key with a bad value");
      keys->push_back(std::move(key));
    }
    // Keys written out of order are put in time order; equal times keep their file order.
    std::stable_sort(keys->begin(), keys->end(), [](const Key<V>& a, const Key<V>& b) { return a.time < b.time; });
    // After sorting, the last key is the latest. The duration grows to the largest such time over
    // all timelines of the animation: if translate ends at 1.5 and rotate at 0.8, it is 1.5. An
    // empty timeline leaves it alone.
    if (!keys->empty()) *duration = std::max(*duration, keys->back().time);
    return true;
  }

  // Handles one entry per keyed bone. An unknown timeline type is an error, so a misspelt one does
  // not pass unnoticed.
  bool readBoneTimelines(const Json& json, Animation& animation) {
    if (!json.IsObject()) return fail("animation bones are not an object");
    for (const auto& boneMember : json.GetObject()) {
      std::string boneName = boneMember.name.GetString();
      BoneTimeline timeline;
      timeline.bone = lookup(_boneIndex, boneName);
      if (timeline.bone < 0) return fail("animation '" + animation.name + "' keys unknown bone '" + boneName + "'");
      if (!boneMember.value.IsObject()) return fail("timelines of bone '" + boneName + "' are not an object");
      for (const auto& member : boneMember.value.GetObject()) {
        std::string type = member.name.GetString();
        // Label for error messages, such as "'walk' arm.rotate".
        std::string what = "'" + animation.name + "' " + boneName + "." + type;
        // A local copy lets the lambda capture the factor by value without capturing the reader.
        float scale = _scale;
        bool ok = true;
        if (type == "translate") {
          // Translations are lengths and get the load scale; a missing x or y means 0.
          ok = readKeys<Vec2>(member.value, what, &timeline.translate, &animation.duration,
                              [scale](const Json& key, Vec2* value) {
                                *value = Vec2(number(key, "x", 0, scale), number(key, "y", 0, scale));
                                return true;
                              });
        } else if (type == "rotate") {
          ok = readKeys<float>(member.value, what, &timeline.rotate, &animation.duration,
                               [](const Json& key, float* value) {
                                 *value = number(key, "angle", 0);
                                 return true;
                               });
        } else if (type == "scale") {
          // A missing component means 1, so a key with only x leaves the y factor neutral.
          ok = readKeys<Vec2>(member.value, what, &timeline.scale, &animation.duration,
                              [](const Json& key, Vec2* value) {
                                *value = Vec2(number(key, "x", 1), number(key, "y", 1));
                                return true;
                              });
        } else {
          return fail("unknown bone timeline " + what);
        }
        // readKeys() has already recorded the reason.
        if (!ok) return false;
      }
      animation.bones.push_back(std::move(timeline));
    }
    return true;
  }

  bool readSlotTimelines(const Json& json, Animation& animation) {
    if (!json.IsObject()) return fail("animation slots are not an object");
    for (const auto& slotMember : json.GetObject()) {
      std::string slotName = slotMember.name.GetString();
      SlotTimeline timeline;
      timeline.slot = lookup(_slotIndex, slotName);
      if (timeline.slot < 0) return fail("animation '" + animation.name + "' keys unknown slot '" + slotName + "'");
      if (!slotMember.value.IsObject()) return fail("timelines of slot '" + slotName + "' are not an object");
      // Attachment names are looked up within this slot only, so the same name may stand for
      // something else in another slot. The reference stays valid because the outer list no longer
      // grows once the slots are read.
      const auto& attachmentIndex = _attachmentIndex[size_t(timeline.slot)];
      for (const auto& member : slotMember.value.GetObject()) {
        std::string type = member.name.GetString();
        std::string what = "'" + animation.name + "' " + slotName + "." + type;
        bool ok = true;
        if (type == "color") {
          // There is no default here: a key without a valid colour makes the whole file fail.
          ok = readKeys<Color4F>(
              member.value, what, &timeline.color, &animation.duration,
              [](const Json& key, Color4F* value) { return parseColor(string(key, "color"), value); });
        } else if (type == "attachment") {
          ok = readKeys<int>(member.value, what, &timeline.attachment, &animation.duration,
                             [&attachmentIndex](const Json& key, int* value) {
                               // A missing or null name is the way to hide the slot. A name the
                               // slot does not have is an error, not a hidden slot.
                               auto it = key.FindMember("name");
                               if (it == key.MemberEnd() || it->value.IsNull()) {
                                 *value = -1;
                                 return true;
                               }
                               if (!it->value.IsString()) return false;
                               *value = lookup(attachmentIndex, it->value.GetString());
                               return *value >= 0;
                             });
        } else {
          return fail("unknown slot timeline " + what);
        }
        if (!ok) return false;
      }
      animation.slots.push_back(std::move(timeline));
    }
    return true;
  }

  bool readDrawOrder(const Json& json, Animation& animation) {
    const SkeletonData& data = _data;
    // Every key holds a whole slot order, so a short file of many keys over many slots would take far more memory
    // than it is long: the entries of all draw orders together are bounded.
    if (json.IsArray()) {
      const size_t entries = size_t(json.Size()) * data.getSlots().size();
      // Comparing with what is left of the budget avoids a sum that could overflow. The
      // subtraction cannot wrap, because the running total is raised only after this check and so
      // never exceeds the limit. For example 1000 keys over 50 slots use 50000 entries.
      if (entries > SkeletonData::MAX_DRAW_ORDER_ENTRIES - _drawOrderEntries) {
        return fail("draw orders hold more than " + std::to_string(SkeletonData::MAX_DRAW_ORDER_ENTRIES) +
                    " slot entries");
      }
      // Carried over from one animation to the next, so the limit applies to the whole file.
      _drawOrderEntries += entries;
    }
    return readKeys<std::vector<int>>(json, "'" + animation.name + "' drawOrder", &animation.drawOrder,
                                      &animation.duration, [&data, this](const Json& key, std::vector<int>* order) {
                                        auto it = key.FindMember("order");
                                        if (it == key.MemberEnd() || !it->value.IsArray()) return false;
                                        // Marks the slots already put into this key's order, to
                                        // catch repeats and to find those left out.
                                        std::vector<bool> placed(data.getSlots().size(), false);
                                        for (const Json& name : it->value.GetArray()) {
                                          int slot = name.IsString() ? lookup(_slotIndex, name.GetString()) : -1;
                                          // A non-string, an unknown name or a repeated slot makes
                                          // the key invalid.
                                          if (slot < 0 || placed[size_t(slot)]) return false;
                                          placed[size_t(slot)] = true;
                                          order->push_back(slot);
                                        }
                                        // Slots the key leaves out follow in setup order.
                                        for (size_t i = 0; i < placed.size(); ++i) {
                                          // Each slot thus appears exactly once. With slots a, b,
                                          // c, d and the order [c, a], the key holds 2, 0, 1, 3.
                                          if (!placed[i]) order->push_back(int(i));
                                        }
                                        return true;
                                      });
  }

  // Animations are optional; a file without them still loads with its setup pose.
  bool readAnimations(const Json& root) {
    auto it = root.FindMember("animations");
    if (it == root.MemberEnd()) return true;
    if (!it->value.IsObject()) return fail("\"animations\" is not an object");
    for (const auto& member : it->value.GetObject()) {
      Animation animation;
      animation.name = member.name.GetString();
      // A set, not a search of the animations read so far: a file may hold a quarter of a million of them.
      if (!_animationNames.insert(animation.name).second)
        return fail("animation '" + animation.name + "' appears twice");
      if (!member.value.IsObject()) return fail("animation '" + animation.name + "' is not an object");
      for (const auto& part : member.value.GetObject()) {
        std::string type = part.name.GetString();
        bool ok = true;
        if (type == "bones") ok = readBoneTimelines(part.value, animation);
        else if (type == "slots") ok = readSlotTimelines(part.value, animation);
        else if (type == "drawOrder") ok = readDrawOrder(part.value, animation);
        else return fail("animation '" + animation.name + "' has unknown part '" + type + "'");
        if (!ok) return false;
      }
      // Added only once all its parts have been read.
      _data._animations.push_back(std::move(animation));
    }
    return true;
  }

  SkeletonData& _data;
  // Applied to positions and sizes only.
  float _scale;
  // Setup attachment names by slot index, waiting to be resolved; an empty one means the slot
  // starts hidden or at its default.
  std::vector<std::string> _setupAttachments;
  // Running total of slot entries over the draw orders of all animations.
  size_t _drawOrderEntries = 0;
  std::unordered_set<std::string> _animationNames;
  // Names to indices of what has been read: timelines, keys and draw orders look names up once each, and a file
  // may hold hundreds of thousands of them, so a search of every bone, slot or attachment would take minutes.
  std::unordered_map<std::string, int> _boneIndex;
  std::unordered_map<std::string, int> _slotIndex;
  std::vector<std::unordered_map<std::string, int>> _attachmentIndex;  // per slot
};

// Takes over the atlas in any case, so on failure it is destroyed too. `error` may be null if the
// caller does not want the reason.
std::unique_ptr<SkeletonData> SkeletonData::parse(const std::string& jsonText, std::unique_ptr<Atlas> atlas,
                                                  float scale, std::string* error) {
  auto fail = [error](const std::string& reason) -> std::unique_ptr<SkeletonData> {
    if (error) *error = reason;
    return nullptr;
  };
  if (!atlas) return fail("no atlas");
  if (jsonText.empty()) return fail("empty file");
  if (jsonText.size() > MAX_FILE_SIZE) return fail("file too large");
  // The isfinite test is needed for NaN, for which `scale <= 0` is false, and it also stops
  // infinity.
  if (!std::isfinite(scale) || scale <= 0) return fail("scale must be above 0");

  rapidjson::Document doc;
  std::string jsonError;
  json::Options options;
  options.maxDepth = MAX_NESTING;
  options.comments = true;
  if (!json::parse(doc, jsonText, &jsonError, options)) return fail("not valid JSON: " + jsonError);

  std::unique_ptr<SkeletonData> data(new SkeletonData());
  // Must come before reading, since readAttachments() uses the atlas through the data.
  data->_atlas = std::move(atlas);
  SkeletonJsonReader reader(*data, scale);
  if (!reader.read(doc)) return fail(reader.error);
  return data;
}

std::unique_ptr<SkeletonData> SkeletonData::loadFromFiles(const std::string& jsonFile, const std::string& atlasFile,
                                                          float scale) {
  auto* files = FileUtils::getInstance();
  if (!files->isFileExist(jsonFile)) {
    log::warn("skeleton: file '%s' not found", jsonFile.c_str());
    return nullptr;
  }
  auto atlas = Atlas::loadFromFile(atlasFile);
  // No message here, as loadFromFile() has already logged one; a second would break the rule of
  // one line per failure.
  if (!atlas) return nullptr;
  std::string error;
  auto data = parse(files->getStringFromFile(jsonFile), std::move(atlas), scale, &error);
  // parse() only returns the reason, so the log line with the file name is written here.
  if (!data) log::warn("skeleton: file '%s' is broken: %s", jsonFile.c_str(), error.c_str());
  return data;
}

}  // namespace engine::skeleton

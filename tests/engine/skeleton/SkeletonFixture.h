#pragma once
// The test skeleton in tests/fixtures/skeleton: an arm (two bones under the root) with two slots on one atlas
// page, and the animations "run" (every timeline type) and "wave".

#include <cstddef>
#include <string>

inline std::string skeletonFixture(const std::string& name) {
  return std::string(TRESSMOOR_TEST_FIXTURES) + "/skeleton/" + name;
}

// The fixture atlas without loading its page, for tests of the skeleton file alone.
inline const char* kFixtureAtlasText =
    R"({ "pages": [ { "image": "arm.png", "regions": { "block": { "x": 0, "y": 0, "w": 32, "h": 32 },
                                                       "dot": { "x": 32, "y": 0, "w": 32, "h": 32 } } } ] })";

// A skeleton file of `count` empty animations named "0", "1", …: telling duplicates apart must not compare every
// name with every earlier one.
inline std::string skeletonWithManyAnimations(int count) {
  std::string text = R"({ "bones": [ { "name": "root" } ], "animations": { )";
  for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":{}";
  return text + " } }";
}

// One slot with `attachments` attachments of the fixture's "dot" region and one animation "a" of `keys` attachment
// keys naming the last of them: finding each name by a search of the slot's attachments would take billions of
// comparisons.
inline std::string skeletonWithManyAttachmentKeys(int attachments, size_t keys) {
  std::string text = R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
                          "attachments": { "s": { )";
  for (int i = 0; i < attachments; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + R"(":{"region":"dot"})";
  text += R"( } }, "animations": { "a": { "slots": { "s": { "attachment": [ )";
  const std::string last = std::to_string(attachments - 1);
  for (size_t i = 0; i < keys; ++i) text += (i ? "," : "") + std::string(R"({"time":0,"name":")") + last + "\"}";
  return text + " ] } } } } }";
}

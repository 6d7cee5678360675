#pragma once
// The test skeleton in tests/fixtures/skeleton: an arm (two bones under the root) with two slots on one atlas
// page, and the animations "run" (every timeline type) and "wave".

#include <string>

inline std::string skeletonFixture(const std::string& name) {
  return std::string(TRESSMOOR_TEST_FIXTURES) + "/skeleton/" + name;
}

// The fixture atlas without loading its page, for tests of the skeleton file alone.
inline const char* kFixtureAtlasText =
    R"({ "pages": [ { "image": "arm.png", "regions": { "block": { "x": 0, "y": 0, "w": 32, "h": 32 },
                                                       "dot": { "x": 32, "y": 0, "w": 32, "h": 32 } } } ] })";

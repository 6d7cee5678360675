#pragma once
// Test processes keep compiled shader programs in the build folder's cache, never in the user's: set when the test
// binary loads, before anything reads FileUtils' default cache folder, and inherited by the programs tests launch.

#include <cstdlib>

#ifndef TRESSMOOR_TEST_CACHE_DIR
#error "tests are built with TRESSMOOR_TEST_CACHE_DIR (tests/CMakeLists.txt)"
#endif

namespace testing_support {

inline const bool testCacheFolderSet = ::setenv("XDG_CACHE_HOME", TRESSMOOR_TEST_CACHE_DIR, 1) == 0;

}  // namespace testing_support

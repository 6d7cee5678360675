// The launcher's command-line reader: the bytes split at NUL into argv[1..].
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/platform/LaunchOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  // Takes the place of the program name, argv[0], so the input's words start at argv[1].
  std::vector<std::string> words{"tressmoor"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  // The last word has no NUL after it. The bytes a, NUL, b give "a" and "b"; a, NUL gives "a" and
  // an empty word.
  if (size > 0) words.push_back(word);
  // Pointers are taken only once the list is complete, since a growing vector may move its
  // strings. The closing null is not counted in argc.
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  engine::LaunchOptions options;
  std::string error;
  if (engine::parseLaunchOptions(static_cast<int>(words.size()), argv.data(), &options, &error)) {
    FUZZ_CHECK(error.empty() || options.help);
    FUZZ_CHECK(options.autoplay >= 0);
    float width = 0, height = 0;
    engine::frameSizeForDevice(options.device, &width, &height);
    FUZZ_CHECK(width > 0 && height > 0);
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}

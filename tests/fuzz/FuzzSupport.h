#pragma once
// Shared by the fuzz targets: quiet logging (the messages are still formatted, so a bad format argument is still
// found) and a private scratch folder for readers that take a file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"

namespace fuzzing {

// Drops every log line; set TRESSMOOR_FUZZ_LOG=1 to see them while looking at one input.
inline void quietLog() {
  static const bool once = [] {
    const char* verbose = std::getenv("TRESSMOOR_FUZZ_LOG");
    if (!verbose || std::string(verbose) != "1") engine::log::setSink([](engine::log::Level, const std::string&) {});
    return true;
  }();
  (void)once;
}

// A folder of this process under $TMPDIR, made on first use and emptied by clear(); ends with '/'.
class Scratch {
public:
  static Scratch& get() {
    static Scratch scratch;
    return scratch;
  }
  const std::string& path() const { return _path; }
  std::string file(const std::string& name) const { return _path + name; }
  // Removes everything inside the folder (the folder stays).
  void clear() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(_path, ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
  static bool write(const std::string& path, const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
  }

private:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tressmoor-fuzz-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (!made) std::abort();
    _path = std::string(made) + "/";
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  std::string _path;
};

// Stops the run on a broken property of a reader's result: libFuzzer records the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

}  // namespace fuzzing

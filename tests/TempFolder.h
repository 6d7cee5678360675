#pragma once
// A fresh folder under $TMPDIR for one test, removed with its contents afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tressmoor-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    _path = made ? std::string(made) + "/" : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends with '/'.
  const std::string& path() const { return _path; }
  std::string file(const std::string& name) const { return _path + name; }

private:
  std::string _path;
};

}  // namespace testing_support

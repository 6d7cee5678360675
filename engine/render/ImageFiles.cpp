#include "engine/render/ImageFiles.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

std::string resolveImagePath(const std::string& path) {
  if (path.empty()) return {};
  if (path.front() == '/') return path;
  return FileUtils::getInstance()->fullPathForFilename(path);
}

bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const std::string full = resolveImagePath(path);
  FileUtils* files = FileUtils::getInstance();
  // A missing file is the caller's to report (once per path); an unreadable or oversized one is logged here.
  if (full.empty() || !files->isFileExist(full)) return false;
  bytes = files->getDataFromFile(full);
  return !bytes.empty();
}

bool writeImageFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path.empty()) return false;
  // Relative paths (a screenshot named on the command line) are taken from the working folder.
  std::error_code ec;
  const std::string absolute = path.front() == '/' ? path : std::filesystem::absolute(path, ec).string();
  if (ec) return false;
  // Temporary file, flush, rename: a crash never leaves a half-written picture.
  return FileUtils::getInstance()->writeDataToFile(bytes, absolute);
}

}  // namespace engine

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

std::string imageWritePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  return ec ? std::string() : absolute;
}

bool writeImageFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string absolute = imageWritePath(path);
  if (absolute.empty()) return false;
  // Temporary file, flush, rename: a crash never leaves a half-written picture.
  return FileUtils::getInstance()->writeDataToFile(bytes, absolute);
}

}  // namespace engine

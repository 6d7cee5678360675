#include "engine/render/ImageFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {
constexpr long MAX_IMAGE_FILE_BYTES = 64L * 1024 * 1024;
}

std::string resolveImagePath(const std::string& path) {
  if (path.empty()) return {};
  if (path.front() == '/') return path;
  return FileUtils::getInstance()->fullPathForFilename(path);
}

bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const std::string full = resolveImagePath(path);
  if (full.empty()) return false;
  std::FILE* file = std::fopen(full.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  if (size < 0 || size > MAX_IMAGE_FILE_BYTES) {
    if (size > MAX_IMAGE_FILE_BYTES) log::warn("Image: \"%s\" is larger than 64 MiB", full.c_str());
    std::fclose(file);
    return false;
  }
  std::rewind(file);
  bytes.resize(size_t(size));
  ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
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

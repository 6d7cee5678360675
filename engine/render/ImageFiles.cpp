#include "engine/render/ImageFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#if __has_include("engine/storage/FileUtils.h")
#include "engine/storage/FileUtils.h"
#define TRESSMOOR_HAVE_FILEUTILS 1
#endif

namespace engine {

namespace {
constexpr long MAX_IMAGE_FILE_BYTES = 64L * 1024 * 1024;
}

std::string resolveImagePath(const std::string& path) {
  if (path.empty()) return {};
  if (path.front() == '/') return path;
#ifdef TRESSMOOR_HAVE_FILEUTILS
  return FileUtils::getInstance()->fullPathForFilename(path);
#else
  std::error_code ec;
  return std::filesystem::exists(path, ec) ? std::filesystem::absolute(path, ec).string() : std::string();
#endif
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
  // Temporary file beside the target, then rename: a crash never leaves a half-written picture.
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temporary, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace engine

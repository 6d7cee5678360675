/*
 * Tests what stands at the database's names with stat, and renames a file within its own folder to
 * a free, time-stamped name; no state is kept between calls.
 */
#include "engine/storage/StoreFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine::store_files {

bool exists(const std::string& path) {
  struct stat st {};
  // Any stat failure counts as nothing there, a folder that may not be searched included.
  return ::stat(path.c_str(), &st) == 0;
}

bool isNonRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string nonRegularSideFile(const std::string& database) {
  for (const char* suffix : SIDE_SUFFIXES) {
    if (isNonRegular(database + suffix)) return database + suffix;
  }
  return "";
}

std::string moveAside(const std::string& path, std::string* error) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string target = path + ".corrupt-" + stamp;
  // rename() silently replaces an existing file, so a free name is found first: a second move
  // within the same second gets "-2".
  for (int n = 2; exists(target); ++n) target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    *error = std::strerror(errno);
    return "";
  }
  return target;
}

}  // namespace engine::store_files

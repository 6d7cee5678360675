#include "engine/storage/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace engine::user_folders {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string withSlash(std::string folder) {
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The home folder the password database gives the process's user: absolute and present, else "".
std::string homeOfAccount() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return "";
  }
  const std::string home = found->pw_dir;
  struct stat st {};
  // Accounts without a home name one that does not exist (/nonexistent): nothing is made there.
  return isAbsolute(home) && ::stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? home : "";
}

// The XDG variable's folder when it is absolute; else `underHome` in the home folder; else "".
std::string chosen(const std::string& xdg, const char* underHome, const Environment& environment) {
  if (isAbsolute(xdg)) return withSlash(xdg) + "tressmoor/";
  const std::string& home = isAbsolute(environment.home) ? environment.home : environment.accountHome;
  if (!isAbsolute(home)) return "";
  return withSlash(home) + underHome + "tressmoor/";
}

}  // namespace

Environment Environment::current() {
  Environment environment;
  environment.xdgDataHome = variable("XDG_DATA_HOME");
  environment.xdgCacheHome = variable("XDG_CACHE_HOME");
  environment.home = variable("HOME");
  if (!isAbsolute(environment.home)) environment.accountHome = homeOfAccount();
  return environment;
}

std::string dataFolder(const Environment& environment) {
  return chosen(environment.xdgDataHome, ".local/share/", environment);
}

std::string cacheFolder(const Environment& environment) {
  return chosen(environment.xdgCacheHome, ".cache/", environment);
}

std::string privateFolder() {
  const std::string tmp = variable("TMPDIR");
  const std::string base = (isAbsolute(tmp) ? withSlash(tmp) : std::string("/tmp/")) + "tressmoor-";
  // A new folder of a name nobody else chose, with mode 0700, or none: never one already there. The name's letters
  // come from the system's random source: a C library's mkdtemp may take them from the clock (the browser build's
  // reads it in milliseconds), which gives two calls within one millisecond the same name until its retries end.
  static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char bytes[8];
    if (::getentropy(bytes, sizeof bytes) != 0) return "";
    std::string folder = base;
    for (const unsigned char byte : bytes) folder += LETTERS[byte % (sizeof LETTERS - 1)];
    if (::mkdir(folder.c_str(), 0700) == 0) return folder + "/";
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace engine::user_folders

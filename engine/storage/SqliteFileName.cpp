#include "engine/storage/SqliteFileName.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

using LstatFunction = int (*)(const char*, struct stat*);
LstatFunction g_lstat = nullptr;  // the file layer's own lstat

std::string folderLinkPrefix() { return "/proc/" + std::to_string(::getpid()) + "/fd/"; }

// True for "/proc/<this process>/fd/<n>": a descriptor's link, not a link anybody made.
bool isFolderLink(const char* path) {
  const std::string prefix = folderLinkPrefix();
  if (std::strncmp(path, prefix.c_str(), prefix.size()) != 0) return false;
  const char* digits = path + prefix.size();
  if (*digits == '\0') return false;
  for (const char* c = digits; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

int lstatThroughFolderLinks(const char* path, struct stat* st) {
  if (isFolderLink(path)) return ::stat(path, st);
  return g_lstat(path, st);
}

// Replaces the file layer's lstat once; false when SQLite offers no such hook.
bool installLstat() {
  static bool installed = false;
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return;
    g_lstat = reinterpret_cast<LstatFunction>(vfs->xGetSystemCall(vfs, "lstat"));
    installed = g_lstat &&
                vfs->xSetSystemCall(vfs, "lstat", reinterpret_cast<sqlite3_syscall_ptr>(lstatThroughFolderLinks)) ==
                    SQLITE_OK;
  });
  return installed;
}

// The longest journal suffix SQLite adds ("-journal"), and the two bytes its name building needs.
constexpr size_t JOURNAL_ROOM = 8 + 2;

}  // namespace

size_t SqliteFileName::longestDirectPath() {
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const size_t limit = vfs && vfs->mxPathname > 0 ? size_t(vfs->mxPathname) : 512;
  return limit > JOURNAL_ROOM ? limit - JOURNAL_ROOM - 1 : 0;
}

SqliteFileName::SqliteFileName(const std::string& path) {
  if (path.size() <= longestDirectPath() || path.front() != '/') {
    _name = path;
    return;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash + 1);
  const std::string file = path.substr(slash + 1);
  const std::string limit = "the path is " + std::to_string(path.size()) + " bytes, over the " +
                            std::to_string(longestDirectPath()) + " SQLite takes";
  if (file.size() > longestDirectPath() / 2) {
    _why = limit + ", and so is its file name";
    return;
  }
  if (!installLstat()) {
    _why = limit + ", and this SQLite cannot be given a shorter name for it";
    return;
  }
  _folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (_folder < 0) {
    _why = limit + ", and its folder cannot be opened: " + std::strerror(errno);
    return;
  }
  const std::string link = folderLinkPrefix() + std::to_string(_folder);
  // The link must lead to the very folder the descriptor holds: /proc may be missing or another process's.
  struct stat byLink {
  }, held{};
  if (::stat(link.c_str(), &byLink) != 0 || ::fstat(_folder, &held) != 0 || byLink.st_dev != held.st_dev ||
      byLink.st_ino != held.st_ino) {
    _why = limit + ", and /proc, through which a shorter name reaches it, is not available";
    ::close(_folder);
    _folder = -1;
    return;
  }
  _name = link + "/" + file;
}

SqliteFileName::~SqliteFileName() {
  if (_folder >= 0) ::close(_folder);
}

}  // namespace engine

#include "engine/storage/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/storage/AssetSource.h"
#include "engine/storage/UserFolders.h"

#ifndef TRESSMOOR_INSTALLED_ASSETS_FROM_BIN
#define TRESSMOOR_INSTALLED_ASSETS_FROM_BIN "../share/tressmoor"
#endif

namespace engine {

namespace {

// Made by the first getInstance() call, without a lock. After destroyInstance() the next call
// makes a new object with the default folders, so paths set earlier have to be set again.
FileUtils* instance = nullptr;

// An empty folder stays empty: adding the slash would turn "no folder" into "/", the root of the
// file system.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The process's file-creation mask, read without changing it (the kernel reports it in /proc/self/status); where
// that line is missing, set and put back at once.
mode_t currentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    // The scan gives 1 only on the line that starts with "Umask:" and goes on with an octal
    // number, so other lines are passed over. "Umask: 0022" yields octal 022.
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // umask() tells the old mask only by setting a new one. Between the two calls, a file created on
  // another thread gets the mask 022, which is why /proc is tried first.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// True when a relative name stays inside its root: no ".." component, no empty name.
bool staysInside(const std::string& name) {
  if (name.empty()) return false;
  // Checks one component at a time, so "a/../b" fails at its second component while "..a/b"
  // passes. A leading slash is just an empty component here and is accepted: callers that must
  // refuse absolute names test for it themselves.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  // write() may take fewer bytes than offered, so the loop goes on from where it stopped, and a
  // call interrupted by a signal is repeated. With size 0 nothing is written and data is not
  // touched, so an empty vector's pointer will do.
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Removes the temporary files a writer of `folder + name` killed before its rename left behind (they are named
// "." + name + ".tmp-XXXXXX" and never become the file).
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  // For "save.json" the prefix is ".save.json.tmp-", 15 characters, so only names of exactly 21
  // characters match. The length test keeps other files that merely share the prefix.
  const std::string prefix = "." + name + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string found = entry->d_name;
    if (found.size() == prefix.size() + 6 && found.compare(0, prefix.size(), prefix) == 0) {
      ::unlink((folder + found).c_str());
    }
  }
  ::closedir(dir);
}

// "assets/" next to the executable when that folder exists (a build folder links the source tree's there); else
// the installed data folder relative to the executable. Both are found from the executable, so the program holds
// no path of the machine that built it. With neither, "assets/" next to it: every asset then reads as missing, and
// the first read says so in one line (a launcher that sets its own folder or asset source never sees it).
std::string defaultAssetsRoot() {
  const std::string besideExe = FileUtils::executableFolder();
  // An installed game keeps its assets in the data folder beside its own folder; the content folder tells it apart
  // from another program's share/tressmoor.
  const std::string installed = besideExe + TRESSMOOR_INSTALLED_ASSETS_FROM_BIN + "/";
  if (!besideExe.empty() && isDirectory(besideExe + "assets")) return besideExe + "assets/";
  if (!besideExe.empty() && isDirectory(installed + "content")) return installed;
  return besideExe + "assets/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  if (!instance) instance = new FileUtils();
  return instance;
}

void FileUtils::destroyInstance() {
  delete instance;
  instance = nullptr;
}

FileUtils::FileUtils() {
  _assetsRoot = defaultAssetsRoot();
  const user_folders::Environment environment = user_folders::Environment::current();
  _writablePath = user_folders::dataFolder(environment);
  _cachePath = user_folders::cacheFolder(environment);
}

FileUtils::~FileUtils() = default;

std::string FileUtils::executableFolder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  // readlink() adds no terminating zero, so the string is built from the returned length.
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

void FileUtils::setAssetsRoot(const std::string& folder) {
  _source.reset();
  _assetsRoot = withSlash(folder);
  // A missing folder is only warned about; the root is set all the same, and later lookups find
  // nothing under it.
  if (!isDirectory(_assetsRoot)) log::warn("FileUtils: the assets folder %s does not exist", _assetsRoot.c_str());
}

void FileUtils::setAssetSource(std::unique_ptr<AssetSource> source, const std::string& root) {
  _source = std::move(source);
  // Tests the member, because the parameter is empty after the move.
  _assetsRoot = _source ? withSlash(root) : defaultAssetsRoot();
}

std::string FileUtils::sourceName(const std::string& path) const {
  // The root ends with a slash, so "/android_asset2/x" does not match "/android_asset/", while
  // "/android_asset/images/x.png" gives "images/x.png". The root by itself gives "". A non-empty
  // result implies that _source is set, and callers rely on that when they dereference it.
  if (!_source || path.size() <= _assetsRoot.size() || path.compare(0, _assetsRoot.size(), _assetsRoot) != 0) return "";
  return path.substr(_assetsRoot.size());
}

void FileUtils::setWritablePath(const std::string& folder) {
  _writablePath = withSlash(folder);
  _writableCreated = false;
  _privateTried = !_writablePath.empty();
}

void FileUtils::setCachePath(const std::string& folder) { _cachePath = withSlash(folder); }

bool FileUtils::createDirectories(const std::string& folder) {
  if (folder.empty()) return false;
  std::string path;
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    path = folder.substr(0, end);
    // For "/a/b/" this sees "", "/a" and "/a/b"; the empty piece before the leading slash is
    // skipped. EEXIST is also what a plain file of that name gives, so the isDirectory() call at
    // the end decides.
    if (!path.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    start = end + 1;
  }
  return isDirectory(folder);
}

std::string FileUtils::getWritablePath() const {
  if (_writablePath.empty() && !_privateTried) {
    // No home folder: a folder of this run's own rather than a shared one.
    _privateTried = true;
    _writablePath = user_folders::privateFolder();
    if (_writablePath.empty()) {
      log::error(
          "FileUtils: no home folder ($HOME unset and none in the password database) and no private folder "
          "can be made (%s); nothing is saved this run (--data-dir DIR chooses a folder)",
          std::strerror(errno));
    } else {
      log::warn(
          "FileUtils: no home folder ($HOME unset and none in the password database); saving in the private "
          "folder %s for this run only (--data-dir DIR chooses a folder that lasts)",
          _writablePath.c_str());
    }
  }
  if (!_writableCreated && !_writablePath.empty()) {
    if (createDirectories(_writablePath)) {
      _writableCreated = true;
    } else {
      log::error("FileUtils: cannot create the writable folder %s: %s", _writablePath.c_str(), std::strerror(errno));
    }
  }
  return _writablePath;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  if (filename[0] == '/' || !staysInside(filename)) {
    log::warnOnce("refused:" + filename,
                  "FileUtils: refused the asset name \"%s\" (absolute or outside the assets folder)", filename.c_str());
    return "";
  }
  std::string path = _assetsRoot + filename;
  // With a source the returned path names nothing on disk; it is a key that sourceName() turns
  // back into the asset name.
  if (_source) return _source->exists(filename) ? path : "";
  return isRegularFile(path) ? path : "";
}

std::string FileUtils::contentPath(const std::string& folder, const std::string& name) {
  // The folder was chosen by the program and may be absolute; only the name comes from the content.
  if (name.empty() || name[0] == '/' || !staysInside(name)) {
    log::warnOnce("refused:" + name,
                  "FileUtils: refused the file name \"%s\" named in content (absolute or climbing out)", name.c_str());
    return "";
  }
  return folder + name;
}

std::string FileUtils::resolve(const std::string& filename) const {
  if (filename.empty()) return "";
  if (filename[0] == '/') return filename;
  return fullPathForFilename(filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
  std::string path = resolve(filename);
  if (path.empty()) return false;
  const std::string name = sourceName(path);
  // resolve() passes absolute paths through unchecked, so a path such as "/android_asset/../x" has
  // to be tested for ".." here, as in readFile().
  if (!name.empty()) return staysInside(name) && _source->exists(name);
  return isRegularFile(path);
}

template <typename Buffer>
bool FileUtils::readFile(const std::string& path, Buffer* out) const {
  if (const std::string name = sourceName(path); !name.empty()) {
    std::vector<uint8_t> bytes;
    if (!staysInside(name) || !_source->read(name, MAX_FILE_SIZE, &bytes)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
  }
  // Non-blocking: a FIFO is opened without waiting for a writer, and refused below like anything else that is not
  // a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    log::warnOnce("unreadable:" + path, "FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log::warnOnce("unreadable:" + path, "FileUtils: %s is not a regular file", path.c_str());
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > MAX_FILE_SIZE) {
    log::error("FileUtils: %s is %lld bytes, over the %zu-byte limit; not read", path.c_str(),
               static_cast<long long>(st.st_size), MAX_FILE_SIZE);
    ::close(fd);
    return false;
  }
  out->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out->size()) {
    ssize_t n = ::read(fd, reinterpret_cast<char*>(out->data()) + done, out->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out->resize(done);
  ::close(fd);
  return true;
}

std::string FileUtils::resolveForReading(const std::string& filename) const {
  std::string path = resolve(filename);
  // A refused name has been reported already; a missing asset is reported once, and a missing assets folder once
  // for all its assets.
  if (path.empty() && !filename.empty() && staysInside(filename)) {
    if (!_source && !isDirectory(_assetsRoot)) {
      log::warnOnce("no assets folder:" + _assetsRoot, "FileUtils: no assets folder at %s (give one with --assets)",
                    _assetsRoot.c_str());
    } else {
      log::warnOnce("missing:" + filename, "FileUtils: no asset \"%s\" under %s", filename.c_str(),
                    _assetsRoot.c_str());
    }
  }
  return path;
}

// An empty result can also mean an empty file; callers that need to tell the two apart must ask
// isFileExist().
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
  std::vector<uint8_t> data;
  std::string path = resolveForReading(filename);
  // readFile has said why it failed.
  if (path.empty() || !readFile(path, &data)) data.clear();
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::string text;
  std::string path = resolveForReading(filename);
  if (path.empty() || !readFile(path, &text)) text.clear();
  return text;
}

bool FileUtils::writeAtomically(const void* data, size_t size, const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/') {
    log::error("FileUtils: writes need an absolute path, got \"%s\"", absolutePath.c_str());
    return false;
  }
  size_t slash = absolutePath.rfind('/');
  std::string folder = absolutePath.substr(0, slash + 1);
  // "/d/save.json" gives "/d/.save.json.tmp-XXXXXX". The temporary file shares the target's folder
  // because rename() cannot move a file between file systems. removeStaleTemporaries() depends on
  // this exact form.
  std::string pattern = folder + "." + absolutePath.substr(slash + 1) + ".tmp-XXXXXX";
  // mkstemp() writes the chosen characters over the X's, so it needs a writable, zero-terminated
  // buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    log::error("FileUtils: cannot write %s: %s", absolutePath.c_str(), std::strerror(errno));
    return false;
  }
  // mkstemp makes the file private; the saved file gets the mode any newly created file gets, 0666 less the umask,
  // like the store and the analytics log, which follow the umask too.
  bool ok = writeAll(fd, data, size) && ::fchmod(fd, 0666 & ~currentUmask()) == 0 && ::fsync(fd) == 0;
  // Kept now because close() and unlink() may change errno before the message is logged.
  int savedErrno = errno;
  // close() stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  // Renamed only after the data was synced and closed without error; in the other order a crash
  // could leave the target's name on incomplete data.
  if (ok && std::rename(name.data(), absolutePath.c_str()) != 0) {
    savedErrno = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(name.data());
    log::error("FileUtils: cannot write %s: %s", absolutePath.c_str(), std::strerror(savedErrno));
    return false;
  }
  // By now this call's own temporary file has become the target, so the sweep cannot remove it.
  removeStaleTemporaries(folder, absolutePath.substr(slash + 1));
  // The rename itself becomes durable once the folder's entry is on disk.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a folder that cannot be opened does not make the write
  // fail.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& absolutePath) {
  return writeAtomically(text.data(), text.size(), absolutePath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& absolutePath) {
  return writeAtomically(data.data(), data.size(), absolutePath);
}

}  // namespace engine

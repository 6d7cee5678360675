#include "engine/render/gl/ProgramCache.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/gl/Extensions.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr uint32_t MAGIC = 0x42505254;  // "TRPB" read as little-endian bytes
constexpr uint32_t FILE_VERSION = 1;

// The fields, in file order, each a 32-bit number in the machine's byte order (the file never leaves it).
struct Header {
  uint32_t magic;
  uint32_t version;
  uint32_t format;
  uint32_t length;    // of the payload that follows
  uint32_t checksum;  // CRC-32 of the payload
  uint32_t naming;    // CRC-32 of the naming text: a second check after the file name's hash
};
constexpr size_t HEADER_SIZE = sizeof(Header);
// The struct is copied to and from the file as raw bytes, so padding would become part of the
// format. Six 4-byte fields give 24.
static_assert(HEADER_SIZE == 24);

uint32_t checksum(const void* data, size_t size) {
  return static_cast<uint32_t>(::crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// XOR comes before the multiplication, which wraps modulo 2^64. Reading the bytes as unsigned
// keeps those above 127 from being sign-extended. Any change here renames every file, so earlier
// ones are no longer found.
uint64_t fnv1a64(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// glGetString() returns null on an error, and a std::string must not be built from null.
std::string glText(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

// GL can hold several error flags and each glGetError() takes one. The limit of 16 ends the loop
// when a context keeps reporting an error.
void clearGLErrors() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Missing is the normal case of a first launch and stays silent; Refused leads to a warning and to
// deletion.
enum class Read { Ok, Missing, Refused };

// The whole file when it is a regular file no larger than a header and the largest payload; `why` says what was
// wrong otherwise.
Read readFile(const std::string& path, std::vector<uint8_t>* out, std::string* why) {
  // Non-blocking, so that a FIFO at the file's name is opened without waiting for a writer and then refused as
  // not a regular file; reads of a regular file never block anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // No file, or no cache folder yet (or a file where the folder should be: the save says so).
    if (errno == ENOENT || errno == ENOTDIR) return Read::Missing;
    *why = std::strerror(errno);
    return Read::Refused;
  }
  struct stat st {};
  Read result = Read::Ok;
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    result = Read::Refused;
  } else if (!S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    result = Read::Refused;
  } else if (static_cast<uint64_t>(st.st_size) > HEADER_SIZE + ProgramCache::MAX_BINARY_SIZE) {
    *why = "larger than " + std::to_string(ProgramCache::MAX_BINARY_SIZE >> 10) + " KiB";
    result = Read::Refused;
  } else {
    out->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out->size()) {
      const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (done != out->size()) {
      *why = "cannot be read whole";
      result = Read::Refused;
    }
  }
  ::close(fd);
  return result;
}

// The payload's place in a file whose header holds; "" = accepted, else what is wrong.
std::string checkHeader(const std::vector<uint8_t>& file, const std::vector<uint32_t>& formats, uint32_t naming) {
  // This comes first because the copy and the subtraction below need at least 24 bytes. The
  // checksum comes last, as only it has to walk the whole payload.
  if (file.size() < HEADER_SIZE) return "shorter than its header";
  Header header{};
  std::memcpy(&header, file.data(), HEADER_SIZE);
  if (header.magic != MAGIC) return "not a program binary file";
  if (header.version != FILE_VERSION) return "file version " + std::to_string(header.version);
  // A 1024-byte file must state a payload of 1000, so a cut or extended file is caught here.
  if (header.length != file.size() - HEADER_SIZE) return "payload length differs from the file size";
  if (std::find(formats.begin(), formats.end(), header.format) == formats.end()) {
    return "binary format the driver does not offer";
  }
  if (header.naming != naming) return "saved for other shaders or another driver";
  if (header.checksum != checksum(file.data() + HEADER_SIZE, header.length)) return "payload checksum differs";
  return "";
}

// Removes the folder `name` inside the folder open as `parent`, with everything in it, to a bounded depth. A
// symbolic link is removed, never followed, and nothing on another file system is touched. False when anything is
// left.
bool removeTree(int parent, const char* name, int depth) {
  if (depth > 16) return false;
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat outer {
  }, inner{};
  if (::fstat(parent, &outer) != 0 || ::fstat(fd, &inner) != 0 || inner.st_dev != outer.st_dev) {
    ::close(fd);
    return false;
  }
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool removed = true;
  while (const dirent* entry = ::readdir(dir)) {
    const char* child = entry->d_name;
    if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
    if (::unlinkat(fd, child, 0) == 0) continue;
    // Folders refuse unlinking (EISDIR on Linux, EPERM elsewhere) and are emptied first.
    if ((errno != EISDIR && errno != EPERM) || !removeTree(fd, child, depth + 1)) removed = false;
  }
  ::closedir(dir);
  return removed && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// Deletes a refused file, or a folder in its place with what it holds, so the fresh binary takes its name and the
// next launch loads it. A folder that cannot be removed whole is renamed out of the way.
void discard(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || (errno != EISDIR && errno != EPERM)) return;
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
  const int parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  if (!removeTree(parent, name.c_str(), 0)) {
    ::renameat(parent, name.c_str(), parent, ("." + name + ".in-the-way-" + std::to_string(::getpid())).c_str());
  }
  ::close(parent);
}

}  // namespace

// Every early return leaves _folder empty, which is what isEnabled() tests.
ProgramCache::ProgramCache(const std::string& folder) {
  if (folder.empty()) return;
  if (!hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_get_program_binary")) return;
  GLint count = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &count);
  // A failed query leaves the count at 0. The upper bound keeps an absurd answer from sizing the
  // vector.
  if (count <= 0 || count > 64) {
    clearGLErrors();
    return;
  }
  std::vector<GLint> formats(static_cast<size_t>(count));
  glGetIntegerv(GL_PROGRAM_BINARY_FORMATS_OES, formats.data());
  _programBinary = eglGetProcAddress("glProgramBinaryOES");
  _getProgramBinary = eglGetProcAddress("glGetProgramBinaryOES");
  if (!_programBinary || !_getProgramBinary) return;
  _driver = glText(GL_VENDOR) + "\n" + glText(GL_RENDERER) + "\n" + glText(GL_VERSION) + "\n" +
            glText(GL_SHADING_LANGUAGE_VERSION) + "\nformats";
  for (GLint format : formats) {
    _formats.push_back(static_cast<uint32_t>(format));
    _driver += " " + std::to_string(format);
  }
  // Set last, so the cache counts as enabled only once the entry points, formats and driver text
  // are all in place.
  _folder = folder.back() == '/' ? folder : folder + "/";
}

// The sources and attribute names are appended as C strings and must not be null. Attribute order
// counts: the same bindings listed differently lead to another file.
std::string ProgramCache::namingText(const Sources& sources) const {
  std::string text = _driver + "\nvertex\n" + sources.vertex + "\nfragment\n" + sources.fragment + "\nattributes";
  for (const auto& attribute : sources.attributes) {
    text += " " + std::string(attribute.name) + "=" + std::to_string(attribute.location);
  }
  return text;
}

std::string ProgramCache::filePath(const Sources& sources) const {
  return isEnabled() ? pathFor(namingText(sources)) : "";
}

std::string ProgramCache::pathFor(const std::string& namingText) const {
  char name[32];
  // The name takes 8 + 16 + 4 characters and a terminator, 29 of the 32 bytes; zero padding keeps
  // its length fixed.
  std::snprintf(name, sizeof name, "program-%016llx.bin", static_cast<unsigned long long>(fnv1a64(namingText)));
  return _folder + name;
}

uint32_t ProgramCache::load(const Sources& sources) {
  if (!isEnabled()) return 0;
  const std::string text = namingText(sources);
  const std::string path = pathFor(text);
  std::vector<uint8_t> file;
  std::string why;
  const Read read = readFile(path, &file, &why);
  // After a failed read `why` already holds the reason and is kept.
  if (read == Read::Ok) why = checkHeader(file, _formats, checksum(text.data(), text.size()));
  if (read == Read::Missing) {
    ++_misses;
    return 0;
  }
  GLuint id = 0;
  if (why.empty()) {
    Header header{};
    std::memcpy(&header, file.data(), HEADER_SIZE);
    id = glCreateProgram();
    clearGLErrors();
    reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(_programBinary)(id, header.format, file.data() + HEADER_SIZE,
                                                                static_cast<GLint>(header.length));
    const GLenum error = glGetError();
    GLint linked = GL_FALSE;
    // A driver can turn a binary down through the link status alone, without raising a GL error,
    // so both are tested.
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (error != GL_NO_ERROR || linked != GL_TRUE) {
      why = "the driver refuses it";  // another build of the driver, or bytes only it can tell are wrong
      glDeleteProgram(id);
      id = 0;
      clearGLErrors();
    }
  }
  // Read failures, bad headers and driver refusals all meet here, with `why` telling them apart in
  // the log.
  if (!id) {
    log::warn("ProgramCache: not using %s (%s); compiling the shaders instead", path.c_str(), why.c_str());
    discard(path);
    ++_misses;
    return 0;
  }
  ++_hits;
  return id;
}

void ProgramCache::save(const Sources& sources, uint32_t program) {
  if (!isEnabled()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
  if (length <= 0 || static_cast<size_t>(length) > MAX_BINARY_SIZE) {
    clearGLErrors();
    log::warn("ProgramCache: the driver gives a program binary of %d bytes; not saved", length);
    return;
  }
  // Room for the header is left in front, so the driver writes the payload straight into its final
  // place.
  std::vector<uint8_t> file(HEADER_SIZE + static_cast<size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  clearGLErrors();
  reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(_getProgramBinary)(program, length, &written, &format,
                                                                    file.data() + HEADER_SIZE);
  if (glGetError() != GL_NO_ERROR || written <= 0 || written > length) {
    clearGLErrors();
    log::warn("ProgramCache: the driver does not give the program's binary; not saved");
    return;
  }
  // The driver may write less than it announced. Without the trim the stated length would not
  // match the file size and load() would refuse the file.
  file.resize(HEADER_SIZE + static_cast<size_t>(written));
  const std::string text = namingText(sources);
  const Header header{MAGIC,
                      FILE_VERSION,
                      format,
                      static_cast<uint32_t>(written),
                      checksum(file.data() + HEADER_SIZE, static_cast<size_t>(written)),
                      checksum(text.data(), text.size())};
  std::memcpy(file.data(), &header, HEADER_SIZE);
  if (!FileUtils::createDirectories(_folder)) {
    log::warn("ProgramCache: cannot create the cache folder %s: %s", _folder.c_str(), std::strerror(errno));
    return;
  }
  // FileUtils logs a failed write itself.
  FileUtils::writeDataToFile(file, pathFor(text));
}

}  // namespace engine

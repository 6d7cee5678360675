/*
 * Locks a file in the folder with flock and lets a later launch reach the holder through a
 * datagram socket. The constructor settles the state once, and the other methods act on it: the
 * holder calls listenForShowRequests and then polls takeShowRequest, while a later launch calls
 * askHolderToShow. Both sides build the same socket name because both read device and inode from
 * the same lock file.
 */
#include "engine/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* LOCK_FILE = "instance.lock";
constexpr const char SHOW[] = "show";

// The abstract socket address of `name` (which starts with its NUL) and its length.
socklen_t socketAddress(const std::string& name, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  // In the abstract namespace every byte within the length belongs to the name, so the length must
  // stop at the name's end and not cover the zeros behind it.
  const size_t length = std::min(name.size(), sizeof address->sun_path);
  std::memcpy(address->sun_path, name.data(), length);
  return socklen_t(offsetof(sockaddr_un, sun_path) + length);
}

}  // namespace

InstanceLock::InstanceLock(const std::string& folder) : _folder(folder) {
  if (!_folder.empty() && _folder.back() != '/') _folder += '/';
  const std::string path = _folder + LOCK_FILE;
  // Non-blocking, so that a FIFO at the name is refused instead of waited on; read-only where the folder refuses
  // writes (a lock file made earlier still locks).
  _lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  // This second open has no O_CREAT, so it succeeds only when the lock file already exists; flock
  // works on a read-only descriptor too.
  if (_lock < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    _lock = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  std::string why;
  struct stat st {};
  if (_lock < 0) {
    why = std::strerror(errno);
  } else if (::fstat(_lock, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (::flock(_lock, LOCK_EX | LOCK_NB) == 0) {
    _state = State::Held;
  } else if (errno == EWOULDBLOCK) {
    _state = State::HeldElsewhere;
  } else {
    why = std::strerror(errno);
  }
  // The state starts as Unavailable, so each failed branch above ends here. Returning early leaves
  // the socket name empty, which makes the listening and asking methods return false.
  if (_state == State::Unavailable) {
    log::warn("InstanceLock: cannot lock %s (%s); a second game on this folder would not be turned away", path.c_str(),
              why.c_str());
    if (_lock >= 0) ::close(_lock);
    _lock = -1;
    return;
  }
  char name[96];
  std::snprintf(name, sizeof name, "%ctressmoor-%llx-%llx", '\0', static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  // The first byte is NUL, so the text is measured from the second byte and that one byte added
  // back.
  _socketName.assign(name, 1 + std::strlen(name + 1));
}

InstanceLock::~InstanceLock() {
  if (_listener >= 0) ::close(_listener);
  // Closing the descriptor lets go of the lock.
  if (_lock >= 0) ::close(_lock);
}

bool InstanceLock::listenForShowRequests() {
  if (_state != State::Held || _socketName.empty()) return false;
  if (_listener >= 0) return true;
  _listener = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un address;
  const socklen_t length = socketAddress(_socketName, &address);
  if (_listener >= 0 && ::bind(_listener, reinterpret_cast<const sockaddr*>(&address), length) == 0) return true;
  log::warn(
      "InstanceLock: cannot listen for other launches (%s); a second launch will not bring this window "
      "to the front",
      std::strerror(errno));
  if (_listener >= 0) ::close(_listener);
  _listener = -1;
  return false;
}

bool InstanceLock::takeShowRequest() {
  if (_listener < 0) return false;
  // Empties the whole queue, so three waiting requests give one true. The content is not looked
  // at.
  bool asked = false;
  char message[16];
  while (::recv(_listener, message, sizeof message, MSG_DONTWAIT) >= 0) asked = true;
  return asked;
}

bool InstanceLock::askHolderToShow() const {
  if (_state != State::HeldElsewhere || _socketName.empty()) return false;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address;
  const socklen_t length = socketAddress(_socketName, &address);
  // True means the datagram was queued, not that the window came up. MSG_DONTWAIT makes a full
  // queue fail instead of stalling this launch.
  const bool sent = ::sendto(fd, SHOW, sizeof SHOW - 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                             length) == ssize_t(sizeof SHOW - 1);
  ::close(fd);
  return sent;
}

}  // namespace engine

#pragma once
// Guards code that must never block on a FIFO (named pipe) it finds where a file should be. Opening a FIFO for
// reading waits for a writer, opening it for writing waits for a reader, and reading it waits for data: code that
// makes that mistake would hang the test for ever. Past the deadline the watchdog plays the other end: it keeps
// each FIFO open for reading (draining what arrives) and writes a block of bytes into it, again and again until
// the guarded code is done, so code stuck in open(), read() or write() goes on, and finishedInTime() then reports
// the hang as a failure. Paths that are not FIFOs (any more) are left alone.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Makes a FIFO at `path`; false when it cannot.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

class FifoWatchdog {
public:
  explicit FifoWatchdog(std::vector<std::string> fifos, std::chrono::milliseconds deadline = std::chrono::seconds(10))
      : _fifos(std::move(fifos)), _readers(_fifos.size(), -1) {
    _thread = std::thread([this, deadline] {
      std::unique_lock<std::mutex> lock(_mutex);
      if (_done.wait_for(lock, deadline, [this] { return _finished; })) return;
      _fired = true;
      while (!_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return _finished; })) release();
    });
  }
  ~FifoWatchdog() { finishedInTime(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; true when the guarded code was done before the deadline, without any release.
  bool finishedInTime() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _finished = true;
    }
    _done.notify_all();
    if (_thread.joinable()) _thread.join();
    for (int& fd : _readers) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    return !_fired;
  }

private:
  void release() {
    const std::vector<char> block(512, 'x');
    for (size_t i = 0; i < _fifos.size(); ++i) {
      struct stat st {};
      if (::lstat(_fifos[i].c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
      // Non-blocking both ways: opening for reading then succeeds at once, and opening for writing succeeds
      // since a reader (ours) is there. The reading end stays open so that a writer never meets a closed pipe.
      if (_readers[i] < 0) _readers[i] = ::open(_fifos[i].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      std::vector<char> drained(65536);
      while (_readers[i] >= 0 && ::read(_readers[i], drained.data(), drained.size()) > 0) {
      }
      const int fd = ::open(_fifos[i].c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      [[maybe_unused]] const ssize_t written = ::write(fd, block.data(), block.size());
      ::close(fd);
    }
  }

  std::vector<std::string> _fifos;
  std::vector<int> _readers;  // reading ends held open once the deadline has passed
  std::mutex _mutex;
  std::condition_variable _done;
  bool _finished = false;
  bool _fired = false;
  std::thread _thread;
};

}  // namespace testing_support

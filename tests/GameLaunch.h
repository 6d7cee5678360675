#pragma once
// Runs the real executable (TRESSMOOR_EXECUTABLE) in a child process, as a player's launch would, with a deadline:
// a launch that hangs is killed and reported as such instead of holding the test up. Its standard output and
// error are collected in files of a folder of its own; the environment can be changed for the child only.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempFolder.h"

#ifndef TRESSMOOR_EXECUTABLE
#error "tests that launch the game are built with TRESSMOOR_EXECUTABLE (tests/data/data.cmake)"
#endif

namespace testing_support {

struct GameLaunch {
  // Command-line arguments after the program's name.
  std::vector<std::string> args;
  // Environment changes for the child: a value, or nullopt to unset the variable.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // Standard input: a script's text.
  std::string input;
  // The child's working folder ("" = the test's).
  std::string workingFolder;
  // The child drops to this user (and its group) before it starts the game; only root can.
  std::optional<uid_t> user;
  std::chrono::milliseconds deadline = std::chrono::seconds(60);
};

struct GameRun {
  bool started = false;
  bool timedOut = false;  // killed at the deadline
  int exitStatus = -1;    // when it exited by itself
  std::string out, err;

  bool exitedWith(int status) const { return started && !timedOut && exitStatus == status; }
  // How it ended and what it said, for failure messages.
  std::string describe() const {
    std::string how = !started   ? "did not start"
                      : timedOut ? "hung (killed at the deadline)"
                                 : "exit status " + std::to_string(exitStatus);
    return how + "\n--- stdout\n" + out + "--- stderr\n" + err;
  }
};

class GameLauncher {
public:
  // Starts the child; `wait()` collects it.
  explicit GameLauncher(const GameLaunch& launch) : _deadline(launch.deadline) {
    const std::string input = _io.file("in"), out = _io.file("out"), err = _io.file("err");
    std::ofstream(input, std::ios::binary) << launch.input;
    std::fflush(nullptr);
    _pid = ::fork();
    if (_pid != 0) {
      _started = std::chrono::steady_clock::now();
      return;
    }
    if (!std::freopen(input.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
        !std::freopen(err.c_str(), "wb", stderr)) {
      ::_exit(126);
    }
    if (!launch.workingFolder.empty() && ::chdir(launch.workingFolder.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : launch.env) {
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    if (launch.user && (::setgid(*launch.user) != 0 || ::setuid(*launch.user) != 0)) ::_exit(125);
    std::vector<char*> argv{const_cast<char*>(TRESSMOOR_EXECUTABLE)};
    for (const auto& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TRESSMOOR_EXECUTABLE, argv.data());
    ::_exit(127);
  }
  ~GameLauncher() {
    if (!_collected) wait();
  }
  GameLauncher(const GameLauncher&) = delete;
  GameLauncher& operator=(const GameLauncher&) = delete;

  pid_t pid() const { return _pid; }

  // What the child has written to its standard error so far.
  std::string errorSoFar() const { return readWhole(_io.file("err")); }
  // Waits until its standard error holds `text`; false when the child ended or the time ran out first.
  bool waitForError(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (errorSoFar().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until || hasEnded()) {
        return errorSoFar().find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // True once the child has ended (it is left to wait() to collect).
  bool hasEnded() const {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
  }
  // Ends the child at once (SIGKILL) and collects it.
  GameRun stop() {
    if (_pid > 0 && !_collected) ::kill(_pid, SIGKILL);
    return wait();
  }

  GameRun wait() {
    GameRun run;
    _collected = true;
    if (_pid < 0) return run;
    run.started = true;
    int status = 0;
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - _started > _deadline) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, &status, 0);
        run.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!run.timedOut && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    run.started = run.exitStatus != 125 && run.exitStatus != 126 && run.exitStatus != 127;
    run.out = readWhole(_io.file("out"));
    run.err = readWhole(_io.file("err"));
    return run;
  }

  static std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  TempFolder _io;
  pid_t _pid = -1;
  bool _collected = false;
  std::chrono::milliseconds _deadline;
  std::chrono::steady_clock::time_point _started;
};

// One launch, waited for.
inline GameRun runGame(const GameLaunch& launch) { return GameLauncher(launch).wait(); }

}  // namespace testing_support

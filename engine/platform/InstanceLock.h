#pragma once
// One game at a time on a data folder. Two games on one folder (a player starting the game twice) each read,
// changed and wrote the same saved values (the run count, the cleared stage, the coins), and one's change was lost.
// The first launch holds an exclusive lock on "instance.lock" in the folder for its whole run; the kernel lets go
// of it when the process ends, however it ends, so a crash or a kill never leaves a stale lock behind. A later
// launch on the same folder finds it held, asks the holder to bring its window to the front, and ends.
//
// The request is a datagram to a socket the holder listens on once it has a window, named in Linux's abstract
// namespace after the folder's device and inode (no file, so a folder path of any length works, and nothing is
// left behind). Anyone on the machine can send it; all it can do is raise the window. A folder where no lock can be
// taken (read-only without a lock file, something other than a file at its name) is played on unlocked, with one
// line: nothing is saved there, or nothing would stop a second game anyway.

#include <string>

namespace engine {

class InstanceLock {
public:
  enum class State {
    Held,           // this process holds the folder
    HeldElsewhere,  // another game runs on the folder
    Unavailable,    // no lock can be taken there; played on unlocked
  };

  // Takes the lock of `folder` (which exists), without waiting.
  explicit InstanceLock(const std::string& folder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  State getState() const { return _state; }
  const std::string& getFolder() const { return _folder; }

  // The holder, once it has a window: listens for requests to show it. False when it cannot.
  bool listenForShowRequests();
  // The holder: true when another launch asked for the window since the last call (requests in between count as
  // one). Never blocks.
  bool takeShowRequest();
  // A later launch: asks the holder to show its window; false when no holder listens (it has no window).
  bool askHolderToShow() const;

private:
  std::string _folder;
  std::string _socketName;  // abstract socket name (leading NUL), "" when the folder cannot be named
  State _state = State::Unavailable;
  int _lock = -1;
  int _listener = -1;
};

}  // namespace engine

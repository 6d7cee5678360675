#pragma once
// Where the game keeps its files on a desktop when no folder is given: the writable (data) folder and the cache
// folder, by the XDG base-directory rules. An XDG variable counts only when it holds an absolute path (a relative
// one is ignored, as the rules say); else the home folder: $HOME when it is absolute, else the one the password
// database gives the user, when that folder exists. With no home at all there is no default: the writable folder
// is then a private folder made for the run (privateFolder()) and there is no cache. Never a fixed path that every
// user of the machine shares, where another user could plant a store for the game to read, or a link that sends
// its writes elsewhere.

#include <string>

namespace engine::user_folders {

// What the folders are chosen from.
struct Environment {
  std::string xdgDataHome;   // $XDG_DATA_HOME, "" when unset
  std::string xdgCacheHome;  // $XDG_CACHE_HOME
  std::string home;          // $HOME
  std::string accountHome;   // the user's home folder in the password database, "" when none or missing
  // The process's own: its variables, and the password database's entry for its user when $HOME is not absolute
  // (the database may be a network service, so it is only asked when needed).
  static Environment current();
};

// "…/tressmoor/" (ending with '/'), or "" when there is no home to put it in.
std::string dataFolder(const Environment& environment);
std::string cacheFolder(const Environment& environment);

// A fresh folder only this user can open (mode 0700, a new name under $TMPDIR when that is absolute, else
// /tmp), ending with '/'; "" when none can be made.
std::string privateFolder();

}  // namespace engine::user_folders

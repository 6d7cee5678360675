#pragma once
// The name a database file is given to SQLite by. SQLite's file layer takes names up to 512 bytes (it copies them,
// and the names of the journals it makes from them, into fixed buffers), while the system takes paths up to 4,096.
// A path too long for SQLite is reached through a descriptor of its folder, held open for as long as this object
// lives: "/proc/<pid>/fd/<n>/settings.sqlite" is short whatever the folder's length, and the kernel resolves it to
// the folder the descriptor holds. SQLite resolves every symbolic link in a name it is given, which would turn
// that short name back into the long one; its file layer's lstat (replaced once, through SQLite's own
// xSetSystemCall) therefore reports such a descriptor link as the folder it stands for, and leaves every other
// path as it was.
//
// Without /proc, or without that hook, a long path has no name: why() says so and names the limit.

#include <string>

namespace engine {

class SqliteFileName {
public:
  explicit SqliteFileName(const std::string& path);
  ~SqliteFileName();
  SqliteFileName(const SqliteFileName&) = delete;
  SqliteFileName& operator=(const SqliteFileName&) = delete;

  // The name to open, the path itself when SQLite takes it; "" when the path cannot be given to SQLite at all.
  const std::string& get() const { return _name; }
  // Why there is no name.
  const std::string& why() const { return _why; }

  // The longest path given to SQLite as it is: room is left for the journals' suffixes.
  static size_t longestDirectPath();

private:
  std::string _name;
  std::string _why;
  int _folder = -1;  // the descriptor the short name goes through, or -1
};

}  // namespace engine

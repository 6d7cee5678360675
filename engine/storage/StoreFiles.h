#pragma once
// The settings store's files as the file system holds them: the database and the side files SQLite keeps beside
// it, what is found at their names, and moving one aside (kept for inspection) so a fresh one can take its name.

#include <string>

namespace engine::store_files {

// The side files of a database: the write-ahead journal, its shared index, and the rollback journal.
inline constexpr const char* SIDE_SUFFIXES[] = {"-wal", "-shm", "-journal"};

// True when something is at `path` (a dangling symbolic link counts as nothing).
bool exists(const std::string& path);
// True when what is at `path` is not a regular file (a FIFO, a folder, a device, a socket); a symbolic link counts
// as what it points to. Such a thing is never handed to SQLite: opening a FIFO waits for a writer, reading it
// waits for data, and a folder refuses every write.
bool isNonRegular(const std::string& path);
// The first of the database's side files that is not a regular file, or "".
std::string nonRegularSideFile(const std::string& database);

// Renames `path` to `path` + ".corrupt-YYYYMMDD-HHMMSS" (UTC; "-2", "-3", ... added when that name is taken).
// The new name, or "" with `error` set to why the rename failed.
std::string moveAside(const std::string& path, std::string* error);

}  // namespace engine::store_files

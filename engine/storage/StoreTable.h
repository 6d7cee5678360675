#pragma once
// Inspection of the settings store's SQLite file: rows of a statement, the integrity check, whether its table is
// the one the store reads and writes, and readying a sound one for writing.

#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store_table {

// What `inspectTable` says of a file without the table (a new or emptied store, not damage).
inline constexpr const char* NO_TABLE = "it has no kv table";

// The text of a column of the current row ("" for NULL), bytes as stored.
std::string columnText(sqlite3_stmt* st, int column);
std::string lower(std::string s);
// Runs `sql` and hands every row to `row`; the SQLite code of the first failure, else SQLITE_OK.
int eachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row);
// SQLITE_OK and `ok` = whether PRAGMA integrity_check finds the file sound. The full check, not the quick one:
// only it compares each index with its table, and a key index out of step with the table loses writes silently.
// The store holds a few hundred bytes of settings, so the check costs well under a millisecond.
int integrityCheck(sqlite3* db, bool* ok);
// SQLITE_OK when the table could be inspected; `ours` says whether it is the store's, `why` what differs.
int inspectTable(sqlite3* db, bool* ours, std::string* why);
// Makes a file opened for writing ready for the store: checks its pages and its table before anything is written
// (so a damaged file is moved aside as it was found), gives a new or emptied file the table, and puts it in WAL
// mode with full syncs. `created` says the open has just made the file (nothing was at its name or its side
// files' names): it holds nothing that could be damaged, so it is given the table unchecked. SQLITE_OK when ready; else
// the code, and when the file itself is damaged SQLITE_CORRUPT with `damage` saying what is wrong ("" otherwise).
int prepareForWriting(sqlite3* db, bool created, std::string* damage);
// A path as an SQLite file: URI with `query` (for the read-only and immutable flags).
std::string fileUri(const std::string& path, const char* query);

}  // namespace engine::store_table

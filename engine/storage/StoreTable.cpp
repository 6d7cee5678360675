#include "engine/storage/StoreTable.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <vector>

namespace engine::store_table {

// The text is fetched before the byte count, since fetching may convert the value and the count
// must match the converted form. Using both keeps embedded zero bytes.
std::string columnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  int n = sqlite3_column_bytes(st, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : std::string();
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the first statement in the SQL runs. The last step's code is kept across finalizing, so a
// failure halfway is returned even though earlier rows already reached the callback.
int eachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether the file's "kv" is the table this store reads and writes: a table of exactly a text primary key "key"
// compared byte for byte and an untyped "value" (any declared type would convert what is stored: "0.10" read back
// as 0.1), with no other unique index (INSERT OR REPLACE would delete other rows) and no trigger. `why` says what
// differs. SQLITE_OK when the table could be inspected.
int inspectTable(sqlite3* db, bool* ours, std::string* why) {
  *ours = false;
  std::vector<std::string> types;
  int rc = eachRow(db, "SELECT type FROM sqlite_master WHERE lower(name) = 'kv'",
                   [&](sqlite3_stmt* st) { types.push_back(columnText(st, 0)); });
  if (rc != SQLITE_OK) return rc;
  // openWritable() compares this text with NO_TABLE and creates the table on a match, so no other
  // difference may use it.
  if (types.size() != 1 || types[0] != "table") {
    *why = types.empty() ? NO_TABLE : "its kv is a " + types[0] + ", not a table";
    return SQLITE_OK;
  }
  struct Column {
    std::string name, type;
    int pk = 0;
  };
  std::vector<Column> columns;
  rc = eachRow(db, "PRAGMA table_info(kv)", [&](sqlite3_stmt* st) {
    columns.push_back({lower(columnText(st, 1)), lower(columnText(st, 2)), sqlite3_column_int(st, 5)});
  });
  if (rc != SQLITE_OK) return rc;
  std::string shape;
  for (const auto& c : columns) shape += (shape.empty() ? "" : ", ") + c.name + (c.type.empty() ? "" : " " + c.type);
  // This follows SQLite's affinity rules, which look for "int" first: varchar(20) makes a text
  // key, while charint would make an integer one and is refused.
  const bool textKey = columns.size() == 2 && columns[0].name == "key" && columns[0].pk == 1 &&
                       columns[0].type.find("int") == std::string::npos &&
                       (columns[0].type.find("char") != std::string::npos ||
                        columns[0].type.find("clob") != std::string::npos ||
                        columns[0].type.find("text") != std::string::npos);
  const bool untypedValue = columns.size() == 2 && columns[1].name == "value" && columns[1].pk == 0 &&
                            (columns[1].type.empty() || columns[1].type == "blob");
  if (!textKey || !untypedValue) {
    *why = "its kv table has the columns (" + shape + ")";
    return SQLITE_OK;
  }
  struct Index {
    std::string name, origin;
    bool unique = false;
  };
  std::vector<Index> indexes;
  rc = eachRow(db, "PRAGMA index_list(kv)", [&](sqlite3_stmt* st) {
    indexes.push_back({columnText(st, 1), columnText(st, 3), sqlite3_column_int(st, 2) != 0});
  });
  if (rc != SQLITE_OK) return rc;
  bool binaryKey = false;
  for (const auto& index : indexes) {
    if (!index.unique) continue;
    if (index.origin != "pk") {
      *why = "its kv table has another unique index (" + index.name + ")";
      return SQLITE_OK;
    }
    // Column 5 marks real key columns, which leaves out the row id SQLite appends, and column 4 is
    // the collation. A NOCASE key would make "Music" and "music" one row.
    std::string pragma = "PRAGMA index_xinfo(\"" + index.name + "\")";
    rc = eachRow(db, pragma.c_str(), [&](sqlite3_stmt* st) {
      if (sqlite3_column_int(st, 5) == 1 && lower(columnText(st, 2)) == "key") {
        binaryKey = columnText(st, 4) == "BINARY";
      }
    });
    if (rc != SQLITE_OK) return rc;
  }
  if (!binaryKey) {
    *why = "its kv key is not compared byte for byte";
    return SQLITE_OK;
  }
  int triggers = 0;
  rc = eachRow(db, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = 'kv'",
               [&](sqlite3_stmt*) { ++triggers; });
  if (rc != SQLITE_OK) return rc;
  if (triggers > 0) {
    *why = "its kv table has triggers";
    return SQLITE_OK;
  }
  *ours = true;
  return SQLITE_OK;
}

// A sound file gives the single row "ok"; otherwise the rows describe problems. The returned code
// tells only whether the check could run.
int integrityCheck(sqlite3* db, bool* ok) {
  std::vector<std::string> lines;
  int rc = eachRow(db, "PRAGMA integrity_check", [&](sqlite3_stmt* st) { lines.push_back(columnText(st, 0)); });
  *ok = rc == SQLITE_OK && lines.size() == 1 && lines[0] == "ok";
  return rc;
}

namespace {

// The store's table (inspectTable accepts it as the store's).
const char* const CREATE_TABLE = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)";

// Puts the file in WAL mode. A folder where the journal cannot be made (read-only, full) leaves the journal mode as
// it was instead of failing, which counts as a file that cannot be opened for writing.
int setJournal(sqlite3* db) {
  std::string mode;
  int rc = eachRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = lower(columnText(st, 0)); });
  if (rc != SQLITE_OK) return rc;
  return mode == "wal" ? SQLITE_OK : SQLITE_CANTOPEN;
}

// Gives a file without the store's table the table, in WAL mode.
int addTable(sqlite3* db) {
  const int rc = setJournal(db);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_exec(db, CREATE_TABLE, nullptr, nullptr, nullptr);
}

}  // namespace

int prepareForWriting(sqlite3* db, bool created, std::string* damage) {
  damage->clear();
  // A file the open has just made has no pages and no table: nothing in it can be damaged or of another shape, so
  // it gets the table as the store writes it without being looked at (checking an empty file costs several
  // milliseconds of a first launch in the browser, for SQLite's first statements).
  if (created) {
    const int rc = addTable(db);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  }
  // A file that was there is checked before anything is written to it, so a damaged one is moved aside as it was
  // found. A garbage file is only noticed when the first page is read, so each step is checked; a file with a
  // sound header can still hold broken pages, and a sound file can hold a table of another shape, which would
  // refuse or alter every write.
  bool sound = false;
  int rc = integrityCheck(db, &sound);
  // Checking a file of a few settings needs little memory; a page whose header claims a huge size makes the check
  // run out of it. That is a broken file, not a folder that refuses writes.
  if (rc == SQLITE_NOMEM) {
    *damage = "broken pages (checking them ran out of memory)";
    return SQLITE_CORRUPT;
  }
  if (rc != SQLITE_OK) return rc;
  if (!sound) {
    *damage = "broken pages";
    return SQLITE_CORRUPT;
  }
  for (int pass = 0; pass < 2; ++pass) {
    bool ours = false;
    std::string why;
    rc = inspectTable(db, &ours, &why);
    if (rc != SQLITE_OK) return rc;
    if (ours) break;
    // A file without the table (new, or emptied) gets it; any other difference is damage.
    if (pass == 1 || why != NO_TABLE) {
      *damage = why;
      return SQLITE_CORRUPT;
    }
    rc = addTable(db);
    if (rc != SQLITE_OK) return rc;
  }
  rc = setJournal(db);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

}  // namespace engine::store_table

#pragma once
// The key-value settings store: typed values in one SQLite file, "settings.sqlite" in the writable folder.
//
// Durability: flush() is the durability point. Sets and removes since the last flush are kept in memory (reads see
// them at once) and flush() writes them all in one transaction on a WAL journal with synchronous=FULL, so a flush
// that has returned is on disk and a process killed at any moment loses at most what was set since the last flush;
// SQLite's journal guarantees that nothing committed before is damaged. One transaction per flush instead of one
// commit per set makes a batch of N writes cost one durable commit instead of N. Destroying the store (shutdown,
// setPath) flushes first, so only a killed process can lose unflushed sets: an orderly exit never drops a setting
// whose owner forgot the flush.
//
// Keys and values only ever reach SQLite as bound parameters, through statements prepared once per open file.
// Reads never write (a default is returned, never stored).
//
// Damage: a file that is not a database, has broken pages, or whose table is not the one this store writes (other
// columns, another key type or collation, extra unique indexes or triggers) is moved aside as
// "settings.sqlite.corrupt-YYYYMMDD-HHMMSS" (kept for inspection), one error line is logged, and a fresh store
// starts. Something other than a regular file at the store's name (a FIFO, a folder) is never opened and counts
// as damage; at the name of one of its side files (journal, shared index) only that is moved aside, as it holds
// nothing the store saved. Where it cannot be moved (a read-only folder) the store plays on in memory.
//
// Paths: any the system takes. One too long for SQLite (about 500 bytes) is given to it through a descriptor of its
// folder (SqliteFileName.h); where that is not possible, the store plays on in memory with one line naming the
// limit.
//
// Unwritable folder (read-only, full disk, missing): the values already saved are read from the file (read-only)
// and kept in memory with every later change, one error line says that progress cannot be saved, and each flush
// tries again; the first flush that can write saves everything kept (one line says so). A commit that fails later
// (the disk filling up during play) keeps its changes in memory the same way.
//
// Where the file system itself is only a copy in memory (the browser's files, kept in IndexedDB), the platform
// installs a persistence step run after every commit; its outcome comes back through persisted() or
// persistFailed(). A refused copy (a full quota, a private window) takes the same path as a refused commit: one
// line says that progress cannot be saved, nothing is lost in memory, and the next flush copies again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteFileName;

class KeyValueStore {
public:
  static KeyValueStore* getInstance();
  static void destroyInstance();

  // The folder of "settings.sqlite" for the next getInstance(); default FileUtils::getWritablePath().
  static void setStorageFolder(const std::string& folder);
  // Flushes and closes the current file and opens this one (tests, tools). Creates the instance when needed.
  static void setPath(const std::string& path);

  // Typed reads take a value of any stored kind (a number stored as text reads as that number). A number beyond
  // the range of the type asked for is held to the nearest end of that range (1e19 or "9e999" read as INT_MAX,
  // and as DBL_MAX or FLT_MAX); NaN, and text that does not read whole as a number, give `def`. A bool is a
  // non-zero number or "true"/"false".
  bool getBool(const std::string& key, bool def = false);
  int getInt(const std::string& key, int def = 0);
  int64_t getInt64(const std::string& key, int64_t def = 0);
  float getFloat(const std::string& key, float def = 0);
  double getDouble(const std::string& key, double def = 0);
  std::string getString(const std::string& key, const std::string& def = "");

  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setInt64(const std::string& key, int64_t value);
  void setFloat(const std::string& key, float value);
  void setDouble(const std::string& key, double value);
  void setString(const std::string& key, const std::string& value);

  bool contains(const std::string& key);
  void remove(const std::string& key);
  // One durable commit of every set and remove since the last flush. When the file cannot be written, the changes
  // stay in memory (still read back) and the next flush tries again.
  void flush();
  // Every key, in byte order.
  std::vector<std::string> keys();

  // The step that copies the store's folder beyond the file system, run after every commit (and by a flush after
  // a refused copy, with nothing new); an empty function removes it.
  static void setPersistence(std::function<void()> persist);
  // The copy after the last commit was made: ends the "cannot be saved" state a refusal started (one line).
  void persisted();
  // The copy was refused: the "progress cannot be saved" line (once), and the next flush copies again.
  void persistFailed(const std::string& why);

  // The file in use; ":memory:" while the file cannot be written and values are kept in memory.
  const std::string& getPath() const { return _path; }
  // The file a damaged store was moved to on the last open, or "" when none was.
  const std::string& getMovedAsidePath() const { return _movedAside; }

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
  explicit KeyValueStore(const std::string& path);
  ~KeyValueStore();

  enum class Kind { Missing, Integer, Real, Text };
  struct Value {
    Kind kind = Kind::Missing;  // Missing: removed since the last flush
    int64_t i = 0;
    double d = 0;
    std::string s;
  };
  // Statements prepared once per open file.
  struct Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
  };

  void open(const std::string& path);
  // Flushes what is kept, then closes the file.
  void close();
  void closeDatabase();
  // Opens, checks and prepares `path` for writing; false (with the SQLite code and whether the file is damaged)
  // when it cannot be used.
  bool openWritable(const std::string& path, int* code, bool* damaged);
  // Opens _file for writing, moving a damaged file aside and starting afresh; false when it cannot be written.
  bool openFile(int* code, bool* damaged);
  // Reads every value of `path` into the kept changes without writing anything; false when none could be read.
  bool loadReadOnly(const std::string& path);
  // Moves a damaged store and its side files aside (its new name in _movedAside); false with `error` set when it
  // cannot.
  bool moveAside(const std::string& path, std::string* error);
  // Moves aside what is at the store's names and is not a regular file: at the store's own name as damage (a fresh
  // store starts), at a side file's name only that file (it holds nothing the store saved, so the saved values
  // stay). "" once nothing such is left; else why it is still there.
  std::string setAsideNonRegular();
  // Writes the kept changes in one transaction; false (with the SQLite code) when it failed.
  bool commitPending(int* code);
  // What keeps the file from being written: a non-regular file that stays, or the SQLite code's text.
  std::string unsavedReason(int code) const;
  void reportUnsaved(const std::string& why);

  // Looks a key up in the kept changes, then in the file.
  Kind lookup(const std::string& key, int64_t* i, double* d, std::string* s);
  void put(const std::string& key, Value value);

  sqlite3* _db = nullptr;
  Statements _st;
  std::unique_ptr<SqliteFileName> _name;  // what SQLite knows _file by, while _db is open
  std::string _file;                      // the file this store belongs to
  std::string _path;                      // _file, or ":memory:" while it cannot be written
  std::string _movedAside;
  std::string _damage;   // what the last open found wrong with the file, for the log line
  std::string _blocked;  // why a non-regular file at one of the store's names could not be moved aside
  std::map<std::string, Value> _pending;
  bool _unsavedReported = false;
  bool _persistAgain = false;  // the last copy was refused; the next flush makes it even with nothing new
};

}  // namespace engine

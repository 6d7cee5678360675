#pragma once
// The key-value settings store: typed values in one SQLite file, "settings.sqlite" in the writable folder.
//
// Durability: every set is its own auto-committed statement on a WAL journal with synchronous=FULL, so a set
// that has returned is already on disk. A process killed at any moment therefore loses at most the one write in
// flight, and SQLite's journal guarantees that nothing committed before it is damaged. We chose this over one open
// transaction per flush because the game flushes after every write anyway, and a forgotten flush must not lose a
// batch of settings. flush() checkpoints the journal into the main file so the WAL stays short.
//
// Keys and values only ever reach SQLite as bound parameters. Reads never write (a default is returned, never
// stored). A damaged database file is moved aside as "settings.sqlite.corrupt-YYYYMMDD-HHMMSS" (kept for
// inspection), one error line is logged, and a fresh store starts. If the file cannot be opened at all, the store
// keeps its values in memory for the session and says so once.

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
  static KeyValueStore* getInstance();
  static void destroyInstance();

  // The folder of "settings.sqlite" for the next getInstance(); default FileUtils::getWritablePath().
  static void setStorageFolder(const std::string& folder);
  // Closes the current file and opens this one (tests, tools). Creates the instance when needed.
  static void setPath(const std::string& path);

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
  // A durable commit of everything set so far (each set is already committed; this also checkpoints the WAL).
  void flush();
  // Every key, in byte order.
  std::vector<std::string> keys();

  // The file in use; ":memory:" after a failed open.
  const std::string& getPath() const { return _path; }
  // The file a damaged store was moved to on the last open, or "" when none was.
  const std::string& getMovedAsidePath() const { return _movedAside; }

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
  explicit KeyValueStore(const std::string& path);
  ~KeyValueStore();

  void open(const std::string& path);
  void close();
  // Opens and checks the file; false (with the SQLite code in *code) when it is not a usable database.
  bool tryOpen(const std::string& path, int* code);
  void moveAside(const std::string& path);

  enum class Kind { Missing, Integer, Real, Text };
  // Looks a key up; fills the value matching its stored kind.
  Kind lookup(const std::string& key, int64_t* i, double* d, std::string* s);
  void store(const std::string& key, int64_t i);
  void storeReal(const std::string& key, double d);
  void storeText(const std::string& key, const std::string& s);
  bool exec(const char* sql);

  sqlite3* _db = nullptr;
  std::string _path;
  std::string _movedAside;
};

}  // namespace engine

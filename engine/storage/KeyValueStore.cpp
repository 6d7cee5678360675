#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

KeyValueStore* s_instance = nullptr;
std::string s_folder;

const char* const kFileName = "settings.sqlite";
const char* const kMemory = ":memory:";

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whole-string number parsing: "12abc" is not a number.
bool parseInt64(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  *out = v;
  return true;
}

bool parseDouble(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  *out = v;
  return true;
}

int clampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// RAII for one prepared statement.
class Statement {
public:
  Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
      log::error("KeyValueStore: cannot prepare a statement: %s", sqlite3_errmsg(db));
      _stmt = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return _stmt != nullptr; }
  sqlite3_stmt* get() const { return _stmt; }
  void bindText(int index, const std::string& s) {
    sqlite3_bind_text(_stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }

private:
  sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
  if (!s_instance) {
    std::string folder = s_folder.empty() ? FileUtils::getInstance()->getWritablePath() : s_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    s_instance = new KeyValueStore(folder + kFileName);
  }
  return s_instance;
}

void KeyValueStore::destroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

void KeyValueStore::setStorageFolder(const std::string& folder) { s_folder = folder; }

void KeyValueStore::setPath(const std::string& path) {
  if (!s_instance) {
    s_instance = new KeyValueStore(path);
    return;
  }
  s_instance->close();
  s_instance->open(path);
}

KeyValueStore::KeyValueStore(const std::string& path) { open(path); }

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::close() {
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

bool KeyValueStore::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    log::error("KeyValueStore: \"%s\" failed in %s: %s", sql, _path.c_str(), message ? message : sqlite3_errstr(rc));
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

bool KeyValueStore::tryOpen(const std::string& path, int* code) {
  *code = SQLITE_OK;
  int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    *code = rc;
    close();
    return false;
  }
  sqlite3_busy_timeout(_db, 2000);
  // A garbage file is only noticed when the first page is read, so each step is checked.
  const char* setup[] = {
      "PRAGMA journal_mode=WAL",
      "PRAGMA synchronous=FULL",
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)",
  };
  for (const char* sql : setup) {
    rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      *code = rc;
      close();
      return false;
    }
  }
  // A file with a sound header can still hold broken pages.
  Statement check(_db, "PRAGMA quick_check");
  bool ok = check && sqlite3_step(check.get()) == SQLITE_ROW &&
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)), "ok") == 0;
  if (!ok) {
    *code = SQLITE_CORRUPT;
    return false;  // The caller closes after the statement is gone.
  }
  return true;
}

void KeyValueStore::moveAside(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string target = path + ".corrupt-" + stamp;
  for (int n = 2; fileExists(target); ++n) target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    log::error("KeyValueStore: cannot move the damaged store %s aside: %s", path.c_str(), std::strerror(errno));
    return;
  }
  // The journal files belong to the damaged file; a fresh store must not replay them.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string side = path + suffix;
    if (fileExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  _movedAside = target;
}

void KeyValueStore::open(const std::string& path) {
  _path = path;
  _movedAside.clear();
  int code = SQLITE_OK;
  if (tryOpen(path, &code)) return;
  close();
  if ((code == SQLITE_NOTADB || code == SQLITE_CORRUPT) && fileExists(path)) {
    moveAside(path);
    if (!_movedAside.empty()) {
      log::error("KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store", path.c_str(),
                 sqlite3_errstr(code), _movedAside.c_str());
      if (tryOpen(path, &code)) return;
      close();
    }
  }
  log::error("KeyValueStore: cannot open %s (%s); settings are kept in memory for this session", path.c_str(),
             sqlite3_errstr(code));
  _path = kMemory;
  if (sqlite3_open(kMemory, &_db) != SQLITE_OK || !exec("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value)")) {
    close();
  }
}

KeyValueStore::Kind KeyValueStore::lookup(const std::string& key, int64_t* i, double* d, std::string* s) {
  Statement st(_db, "SELECT value FROM kv WHERE key = ?1");
  if (!st) return Kind::Missing;
  st.bindText(1, key);
  int rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) log::error("KeyValueStore: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(_db));
    return Kind::Missing;
  }
  switch (sqlite3_column_type(st.get(), 0)) {
    case SQLITE_INTEGER:
      *i = sqlite3_column_int64(st.get(), 0);
      return Kind::Integer;
    case SQLITE_FLOAT:
      *d = sqlite3_column_double(st.get(), 0);
      return Kind::Real;
    case SQLITE_NULL:
      return Kind::Missing;
    default: {
      const unsigned char* text = sqlite3_column_text(st.get(), 0);
      int n = sqlite3_column_bytes(st.get(), 0);
      s->assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(n));
      return Kind::Text;
    }
  }
}

bool KeyValueStore::getBool(const std::string& key, bool def) {
  int64_t i = 0;
  double d = 0;
  std::string s;
  switch (lookup(key, &i, &d, &s)) {
    case Kind::Integer: return i != 0;
    case Kind::Real: return d != 0;
    case Kind::Text:
      if (s == "true" || s == "1") return true;
      if (s == "false" || s == "0") return false;
      return def;
    case Kind::Missing: break;
  }
  return def;
}

int64_t KeyValueStore::getInt64(const std::string& key, int64_t def) {
  int64_t i = 0;
  double d = 0;
  std::string s;
  switch (lookup(key, &i, &d, &s)) {
    case Kind::Integer: return i;
    case Kind::Real:
      if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return def;
      return static_cast<int64_t>(d);
    case Kind::Text: return parseInt64(s, &i) ? i : def;
    case Kind::Missing: break;
  }
  return def;
}

int KeyValueStore::getInt(const std::string& key, int def) {
  if (!contains(key)) return def;
  return clampToInt(getInt64(key, def));
}

double KeyValueStore::getDouble(const std::string& key, double def) {
  int64_t i = 0;
  double d = 0;
  std::string s;
  switch (lookup(key, &i, &d, &s)) {
    case Kind::Integer: return static_cast<double>(i);
    case Kind::Real: return d;
    case Kind::Text: return parseDouble(s, &d) ? d : def;
    case Kind::Missing: break;
  }
  return def;
}

float KeyValueStore::getFloat(const std::string& key, float def) {
  return static_cast<float>(getDouble(key, static_cast<double>(def)));
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) {
  int64_t i = 0;
  double d = 0;
  std::string s;
  switch (lookup(key, &i, &d, &s)) {
    case Kind::Integer: return std::to_string(i);
    case Kind::Real: {
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%.17g", d);
      return buffer;
    }
    case Kind::Text: return s;
    case Kind::Missing: break;
  }
  return def;
}

void KeyValueStore::store(const std::string& key, int64_t i) {
  Statement st(_db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)");
  if (!st) return;
  st.bindText(1, key);
  sqlite3_bind_int64(st.get(), 2, i);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::error("KeyValueStore: writing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(_db));
  }
}

void KeyValueStore::storeReal(const std::string& key, double d) {
  Statement st(_db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)");
  if (!st) return;
  st.bindText(1, key);
  sqlite3_bind_double(st.get(), 2, d);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::error("KeyValueStore: writing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(_db));
  }
}

void KeyValueStore::storeText(const std::string& key, const std::string& s) {
  Statement st(_db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)");
  if (!st) return;
  st.bindText(1, key);
  st.bindText(2, s);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::error("KeyValueStore: writing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(_db));
  }
}

void KeyValueStore::setBool(const std::string& key, bool value) { store(key, value ? 1 : 0); }
void KeyValueStore::setInt(const std::string& key, int value) { store(key, value); }
void KeyValueStore::setInt64(const std::string& key, int64_t value) { store(key, value); }
void KeyValueStore::setFloat(const std::string& key, float value) { storeReal(key, static_cast<double>(value)); }
void KeyValueStore::setDouble(const std::string& key, double value) { storeReal(key, value); }
void KeyValueStore::setString(const std::string& key, const std::string& value) { storeText(key, value); }

bool KeyValueStore::contains(const std::string& key) {
  Statement st(_db, "SELECT 1 FROM kv WHERE key = ?1 AND value IS NOT NULL");
  if (!st) return false;
  st.bindText(1, key);
  return sqlite3_step(st.get()) == SQLITE_ROW;
}

void KeyValueStore::remove(const std::string& key) {
  Statement st(_db, "DELETE FROM kv WHERE key = ?1");
  if (!st) return;
  st.bindText(1, key);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::error("KeyValueStore: removing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(_db));
  }
}

void KeyValueStore::flush() {
  if (!_db || _path == kMemory) return;
  // Every set is already committed; folding the journal back keeps the next open quick.
  int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    log::error("KeyValueStore: flushing %s failed: %s", _path.c_str(), sqlite3_errstr(rc));
  }
}

std::vector<std::string> KeyValueStore::keys() {
  std::vector<std::string> result;
  Statement st(_db, "SELECT key FROM kv WHERE value IS NOT NULL ORDER BY key");
  if (!st) return result;
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st.get(), 0);
    int n = sqlite3_column_bytes(st.get(), 0);
    result.emplace_back(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(n));
  }
  return result;
}

}  // namespace engine

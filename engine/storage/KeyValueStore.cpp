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
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/StoreTable.h"

namespace engine {

using store_table::columnText;
using store_table::eachRow;
using store_table::inspectTable;
using store_table::integrityCheck;
using store_table::lower;
using store_table::NO_TABLE;

namespace {

KeyValueStore* instance = nullptr;
std::string s_folder;
std::function<void()> s_persist;

const char* const FILE_NAME = "settings.sqlite";
const char* const MEMORY = ":memory:";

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

// Resets a statement and its bindings when the scope ends, so no read keeps a transaction open.
class Use {
public:
  explicit Use(sqlite3_stmt* st) : _st(st) {}
  ~Use() {
    if (_st) {
      sqlite3_reset(_st);
      sqlite3_clear_bindings(_st);
    }
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* get() const { return _st; }
  int step() const { return sqlite3_step(_st); }

private:
  sqlite3_stmt* _st;
};

// The bytes outlive the step: every bound string stays alive until its statement is reset.
void bindText(sqlite3_stmt* st, int index, const std::string& s) {
  sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

bool isDamage(int rc) { return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT; }

// Puts the file in WAL mode. A folder where the journal cannot be made (read-only, full) leaves the journal mode as
// it was instead of failing, which counts as a file that cannot be opened for writing.
int setJournal(sqlite3* db) {
  std::string mode;
  int rc = eachRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = lower(columnText(st, 0)); });
  if (rc != SQLITE_OK) return rc;
  return mode == "wal" ? SQLITE_OK : SQLITE_CANTOPEN;
}

// A path as an SQLite file: URI (for the read-only and immutable flags).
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

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
  if (!instance) {
    std::string folder = s_folder.empty() ? FileUtils::getInstance()->getWritablePath() : s_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    instance = new KeyValueStore(folder + FILE_NAME);
  }
  return instance;
}

void KeyValueStore::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void KeyValueStore::setStorageFolder(const std::string& folder) { s_folder = folder; }

void KeyValueStore::setPath(const std::string& path) {
  if (!instance) {
    instance = new KeyValueStore(path);
    return;
  }
  instance->close();
  instance->open(path);
}

KeyValueStore::KeyValueStore(const std::string& path) { open(path); }

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::close() {
  flush();
  closeDatabase();
}

void KeyValueStore::closeDatabase() {
  for (sqlite3_stmt* st : {_st.select, _st.upsert, _st.erase, _st.keys, _st.begin, _st.commit, _st.rollback}) {
    sqlite3_finalize(st);
  }
  _st = Statements{};
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

bool KeyValueStore::openWritable(const std::string& path, int* code, bool* damaged) {
  *code = SQLITE_OK;
  *damaged = false;
  _damage.clear();
  sqlite3* db = nullptr;
  auto fail = [&](int rc) {
    *code = rc;
    *damaged = *damaged || isDamage(rc);
    sqlite3_close_v2(db);
    return false;
  };
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // A file that only allows reading is opened read-only without an error.
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY);
  sqlite3_busy_timeout(db, 2000);
  // The file is checked before anything is written to it, so a damaged one is moved aside as it was found. A
  // garbage file is only noticed when the first page is read, so each step is checked; a file with a sound header
  // can still hold broken pages, and a sound file can hold a table of another shape, which would refuse or alter
  // every write.
  bool sound = false;
  rc = integrityCheck(db, &sound);
  // Checking a file of a few settings needs little memory; a page whose header claims a huge size makes the check
  // run out of it. That is a broken file, not a folder that refuses writes.
  if (rc == SQLITE_NOMEM) {
    _damage = "broken pages (checking them ran out of memory)";
    *damaged = true;
    return fail(SQLITE_CORRUPT);
  }
  if (rc != SQLITE_OK) return fail(rc);
  if (!sound) {
    _damage = "broken pages";
    *damaged = true;
    return fail(SQLITE_CORRUPT);
  }
  for (int pass = 0; pass < 2; ++pass) {
    bool ours = false;
    rc = inspectTable(db, &ours, &_damage);
    if (rc != SQLITE_OK) return fail(rc);
    if (ours) break;
    // A file without the table (new, or emptied) gets it; any other difference is damage.
    if (pass == 1 || _damage != NO_TABLE) {
      *damaged = true;
      return fail(SQLITE_CORRUPT);
    }
    _damage.clear();
    rc = setJournal(db);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  rc = setJournal(db);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&_st.select, "SELECT value FROM kv WHERE key = ?1"},
      {&_st.upsert, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
      {&_st.erase, "DELETE FROM kv WHERE key = ?1"},
      {&_st.keys, "SELECT key FROM kv WHERE value IS NOT NULL"},
      {&_st.begin, "BEGIN IMMEDIATE"},
      {&_st.commit, "COMMIT"},
      {&_st.rollback, "ROLLBACK"},
  };
  for (const auto& [st, sql] : statements) {
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    if (rc != SQLITE_OK) {
      log::error("KeyValueStore: cannot prepare \"%s\" on %s: %s", sql, path.c_str(), sqlite3_errmsg(db));
      _db = db;
      closeDatabase();
      *code = rc;
      return false;
    }
  }
  _db = db;
  return true;
}

bool KeyValueStore::openFile(int* code, bool* damaged) {
  if (openWritable(_file, code, damaged)) return true;
  if (!*damaged || !fileExists(_file)) return false;
  moveAside(_file);
  if (_movedAside.empty()) return false;
  log::error("KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store", _file.c_str(),
             _damage.empty() ? sqlite3_errstr(*code) : _damage.c_str(), _movedAside.c_str());
  return openWritable(_file, code, damaged);
}

bool KeyValueStore::loadReadOnly(const std::string& path) {
  if (!fileExists(path)) return false;
  // "mode=ro" reads the journal as well; "immutable" does without the journal's shared index (which a read-only
  // folder may not let SQLite create), so it is only used when there is no journal holding newer commits.
  struct stat wal {};
  const bool journal = ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    if (journal && std::strcmp(query, "immutable=1") == 0) break;
    sqlite3* db = nullptr;
    std::map<std::string, Value> values;
    bool ok = sqlite3_open_v2(fileUri(path, query).c_str(), &db,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    bool sound = false, ours = false;
    std::string why;
    ok = ok && integrityCheck(db, &sound) == SQLITE_OK && sound && inspectTable(db, &ours, &why) == SQLITE_OK && ours;
    ok = ok && eachRow(db, "SELECT key, value FROM kv", [&](sqlite3_stmt* st) {
                 Value v;
                 switch (sqlite3_column_type(st, 1)) {
                   case SQLITE_INTEGER:
                     v.kind = Kind::Integer;
                     v.i = sqlite3_column_int64(st, 1);
                     break;
                   case SQLITE_FLOAT:
                     v.kind = Kind::Real;
                     v.d = sqlite3_column_double(st, 1);
                     break;
                   case SQLITE_NULL: return;
                   default:
                     v.kind = Kind::Text;
                     v.s = columnText(st, 1);
                     break;
                 }
                 values[columnText(st, 0)] = std::move(v);
               }) == SQLITE_OK;
    sqlite3_close_v2(db);
    if (ok) {
      _pending = std::move(values);
      return true;
    }
  }
  return false;
}

void KeyValueStore::moveAside(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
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
  _file = path;
  _path = path;
  _movedAside.clear();
  _pending.clear();
  _unsavedReported = false;
  _persistAgain = false;
  int code = SQLITE_OK;
  bool damaged = false;
  if (openFile(&code, &damaged)) return;
  // The values of a damaged file are not trusted; those of a sound one that cannot be written are kept readable.
  if (!damaged) loadReadOnly(path);
  _path = MEMORY;
  reportUnsaved(sqlite3_errstr(code));
}

void KeyValueStore::reportUnsaved(const char* why) {
  if (_unsavedReported) return;
  _unsavedReported = true;
  log::error(
      "KeyValueStore: cannot write %s (%s); progress cannot be saved for now: the saved values and every "
      "change are kept in memory and saved at the next flush that can write",
      _file.c_str(), why);
}

bool KeyValueStore::commitPending(int* code) {
  *code = SQLITE_OK;
  auto run = [&](sqlite3_stmt* st) {
    Use use(st);
    int rc = use.step();
    if (rc != SQLITE_DONE && *code == SQLITE_OK) *code = rc;
    return rc == SQLITE_DONE;
  };
  bool ok = run(_st.begin);
  for (auto it = _pending.begin(); ok && it != _pending.end(); ++it) {
    const std::string& key = it->first;
    const Value& v = it->second;
    sqlite3_stmt* st = v.kind == Kind::Missing ? _st.erase : _st.upsert;
    bindText(st, 1, key);
    switch (v.kind) {
      case Kind::Integer: sqlite3_bind_int64(st, 2, v.i); break;
      case Kind::Real: sqlite3_bind_double(st, 2, v.d); break;
      case Kind::Text: bindText(st, 2, v.s); break;
      case Kind::Missing: break;
    }
    ok = run(st);
  }
  ok = ok && run(_st.commit);
  if (!ok) {
    if (!sqlite3_get_autocommit(_db)) run(_st.rollback);
    return false;
  }
  _pending.clear();
  return true;
}

KeyValueStore::Kind KeyValueStore::lookup(const std::string& key, int64_t* i, double* d, std::string* s) {
  auto kept = _pending.find(key);
  if (kept != _pending.end()) {
    const Value& v = kept->second;
    *i = v.i;
    *d = v.d;
    *s = v.s;
    return v.kind;
  }
  if (!_st.select) return Kind::Missing;
  Use st(_st.select);
  bindText(st.get(), 1, key);
  int rc = st.step();
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) log::error("KeyValueStore: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(_db));
    return Kind::Missing;
  }
  switch (sqlite3_column_type(st.get(), 0)) {
    case SQLITE_INTEGER: *i = sqlite3_column_int64(st.get(), 0); return Kind::Integer;
    case SQLITE_FLOAT: *d = sqlite3_column_double(st.get(), 0); return Kind::Real;
    case SQLITE_NULL: return Kind::Missing;
    default: *s = columnText(st.get(), 0); return Kind::Text;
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

// A missing or unreadable value gives `def` itself, which clamping leaves as it is.
int KeyValueStore::getInt(const std::string& key, int def) { return clampToInt(getInt64(key, def)); }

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

void KeyValueStore::put(const std::string& key, Value value) { _pending[key] = std::move(value); }

void KeyValueStore::setBool(const std::string& key, bool value) { setInt64(key, value ? 1 : 0); }
void KeyValueStore::setInt(const std::string& key, int value) { setInt64(key, value); }
void KeyValueStore::setInt64(const std::string& key, int64_t value) {
  Value v;
  v.kind = Kind::Integer;
  v.i = value;
  put(key, std::move(v));
}
void KeyValueStore::setFloat(const std::string& key, float value) { setDouble(key, static_cast<double>(value)); }
void KeyValueStore::setDouble(const std::string& key, double value) {
  Value v;
  v.kind = Kind::Real;
  v.d = value;
  put(key, std::move(v));
}
void KeyValueStore::setString(const std::string& key, const std::string& value) {
  Value v;
  v.kind = Kind::Text;
  v.s = value;
  put(key, std::move(v));
}

bool KeyValueStore::contains(const std::string& key) {
  int64_t i = 0;
  double d = 0;
  std::string s;
  return lookup(key, &i, &d, &s) != Kind::Missing;
}

void KeyValueStore::remove(const std::string& key) { put(key, Value{}); }

void KeyValueStore::setPersistence(std::function<void()> persist) { s_persist = std::move(persist); }

void KeyValueStore::persisted() {
  _persistAgain = false;
  if (_unsavedReported && _path != MEMORY) {
    _unsavedReported = false;
    log::info("KeyValueStore: %s can be saved again; the values kept are saved", _file.c_str());
  }
}

void KeyValueStore::persistFailed(const std::string& why) {
  _persistAgain = true;
  reportUnsaved(why.c_str());
}

void KeyValueStore::flush() {
  if (_pending.empty()) {
    if (_persistAgain && s_persist && _path != MEMORY) s_persist();
    return;
  }
  int code = SQLITE_OK;
  if (!_db) {
    bool damaged = false;
    if (!openFile(&code, &damaged)) {
      reportUnsaved(sqlite3_errstr(code));
      return;
    }
    _path = _file;
  }
  if (!commitPending(&code)) {
    reportUnsaved(sqlite3_errstr(code));
    return;
  }
  // Saved only once the copy is made: persisted() says so then.
  if (s_persist) {
    s_persist();
    return;
  }
  if (_unsavedReported) {
    _unsavedReported = false;
    log::info("KeyValueStore: %s can be written again; the values kept in memory are saved", _file.c_str());
  }
}

std::vector<std::string> KeyValueStore::keys() {
  std::set<std::string> found;
  if (_st.keys) {
    Use st(_st.keys);
    while (st.step() == SQLITE_ROW) found.insert(columnText(st.get(), 0));
  }
  for (const auto& [key, value] : _pending) {
    if (value.kind == Kind::Missing) {
      found.erase(key);
    } else {
      found.insert(key);
    }
  }
  return {found.begin(), found.end()};
}

}  // namespace engine

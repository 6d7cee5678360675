#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SqliteFileName.h"
#include "engine/storage/StoreFiles.h"
#include "engine/storage/StoreTable.h"

namespace engine {

using store_table::columnText;
using store_table::eachRow;
using store_table::fileUri;
using store_table::inspectTable;
using store_table::integrityCheck;
using store_table::prepareForWriting;

namespace {

KeyValueStore* instance = nullptr;
std::string s_folder;
std::function<void()> s_persist;

const char* const FILE_NAME = "settings.sqlite";
const char* const MEMORY = ":memory:";

// What a stored text holds as a number. Only the whole text counts ("12abc" is not a number); a decimal integer
// that fits int64 is an integer, any other number ("2.5", "1e19", "9e999", twenty nines) a real.
enum class TextNumber { None, Integer, Real };
TextNumber parseNumber(const std::string& s, int64_t* integer, double* real) {
  if (s.empty()) return TextNumber::None;
  const char* const last = s.c_str() + s.size();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (end == last && errno == 0) {
    *integer = v;
    return TextNumber::Integer;
  }
  const double d = std::strtod(s.c_str(), &end);
  if (end != last || std::isnan(d)) return TextNumber::None;
  *real = d;
  return TextNumber::Real;
}

// The one rule for a number outside the range of the type read: it is held to the nearest end of that range.
// NaN has no nearest end; the callers give their default for it.
int64_t realToInt64(double d) {
  constexpr double TWO_TO_63 = 9223372036854775808.0;
  if (d >= TWO_TO_63) return INT64_MAX;
  if (d < -TWO_TO_63) return INT64_MIN;
  return static_cast<int64_t>(d);
}

double finiteReal(double d) { return std::clamp(d, -DBL_MAX, DBL_MAX); }

int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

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

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
  if (!instance) {
    std::string folder = s_folder.empty() ? FileUtils::getInstance()->getWritablePath() : s_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // No writable folder at all (FileUtils has said so): the values live in memory for the run.
    instance = new KeyValueStore(folder.empty() ? MEMORY : folder + FILE_NAME);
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
  _name.reset();
}

bool KeyValueStore::openWritable(const std::string& path, int* code, bool* damaged) {
  *code = SQLITE_OK;
  *damaged = false;
  _damage.clear();
  // Whether this open makes the file: nothing at its name, and no journal beside it that SQLite could replay.
  bool created = !store_files::exists(path);
  for (const char* suffix : store_files::SIDE_SUFFIXES) created = created && !store_files::exists(path + suffix);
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
  rc = prepareForWriting(db, created, &_damage);
  if (rc != SQLITE_OK) {
    *damaged = !_damage.empty();
    return fail(rc);
  }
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
      log::error("KeyValueStore: cannot prepare \"%s\" on %s: %s", sql, _file.c_str(), sqlite3_errmsg(db));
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
  *damaged = false;
  _blocked = setAsideNonRegular();
  // The name SQLite knows the file by lives as long as the connection.
  _name = std::make_unique<SqliteFileName>(_file);
  if (_blocked.empty() && _name->get().empty()) _blocked = _name->why();
  auto fail = [&] {
    _name.reset();
    return false;
  };
  if (!_blocked.empty()) {
    *code = SQLITE_CANTOPEN;
    return fail();
  }
  if (openWritable(_name->get(), code, damaged)) return true;
  if (!*damaged || !store_files::exists(_file)) return fail();
  std::string error;
  if (!moveAside(_file, &error)) {
    log::error("KeyValueStore: cannot move the damaged store %s aside: %s", _file.c_str(), error.c_str());
    return fail();
  }
  log::error("KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store", _file.c_str(),
             _damage.empty() ? sqlite3_errstr(*code) : _damage.c_str(), _movedAside.c_str());
  return openWritable(_name->get(), code, damaged) || fail();
}

bool KeyValueStore::loadReadOnly(const std::string& path) {
  if (!store_files::exists(path) || store_files::isNonRegular(path)) return false;
  // "mode=ro" reads the journal as well; "immutable" does without the journal's shared index (which a read-only
  // folder may not let SQLite create), so it is only used when there is no journal holding newer commits. A side
  // file that is not a regular file holds no commit and must not be opened: only "immutable" opens none.
  struct stat wal {};
  const bool journal = ::stat((path + "-wal").c_str(), &wal) == 0 && S_ISREG(wal.st_mode) && wal.st_size > 0;
  const bool sideFilesUsable = store_files::nonRegularSideFile(path).empty();
  const SqliteFileName name(path);
  if (name.get().empty()) return false;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    if (!sideFilesUsable && std::strcmp(query, "mode=ro") == 0) continue;
    if (journal && std::strcmp(query, "immutable=1") == 0) break;
    sqlite3* db = nullptr;
    std::map<std::string, Value> values;
    bool ok = sqlite3_open_v2(fileUri(name.get(), query).c_str(), &db,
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

bool KeyValueStore::moveAside(const std::string& path, std::string* error) {
  const std::string target = store_files::moveAside(path, error);
  if (target.empty()) return false;
  // The journal files belong to the damaged file; a fresh store must not replay them.
  for (const char* suffix : store_files::SIDE_SUFFIXES) {
    std::string side = path + suffix;
    if (store_files::exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  _movedAside = target;
  return true;
}

std::string KeyValueStore::setAsideNonRegular() {
  std::string error;
  if (store_files::isNonRegular(_file)) {
    if (!moveAside(_file, &error)) return _file + " is not a regular file and cannot be moved aside: " + error;
    log::error("KeyValueStore: %s is not a regular file; moved it to %s and started a fresh store", _file.c_str(),
               _movedAside.c_str());
  }
  for (const char* suffix : store_files::SIDE_SUFFIXES) {
    const std::string side = _file + suffix;
    if (!store_files::isNonRegular(side)) continue;
    const std::string target = store_files::moveAside(side, &error);
    if (target.empty()) return side + " is not a regular file and cannot be moved aside: " + error;
    log::error("KeyValueStore: %s is not a regular file; moved it to %s (the store's saved values are kept)",
               side.c_str(), target.c_str());
  }
  return "";
}

void KeyValueStore::open(const std::string& path) {
  _file = path;
  _path = path;
  _movedAside.clear();
  _pending.clear();
  _unsavedReported = false;
  _persistAgain = false;
  _blocked.clear();
  // No folder to keep a file in: the values live in memory for the run (FileUtils has said why).
  if (path == MEMORY) return;
  int code = SQLITE_OK;
  bool damaged = false;
  if (openFile(&code, &damaged)) return;
  // The values of a damaged file are not trusted; those of a sound one that cannot be written are kept readable.
  if (!damaged) loadReadOnly(path);
  _path = MEMORY;
  reportUnsaved(unsavedReason(code));
}

std::string KeyValueStore::unsavedReason(int code) const { return _blocked.empty() ? sqlite3_errstr(code) : _blocked; }

void KeyValueStore::reportUnsaved(const std::string& why) {
  if (_unsavedReported) return;
  _unsavedReported = true;
  log::error(
      "KeyValueStore: cannot write %s (%s); progress cannot be saved for now: the saved values and every "
      "change are kept in memory and saved at the next flush that can write",
      _file.c_str(), why.c_str());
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

// Every typed read follows one rule: a number beyond the range of the type asked for is held to the nearest end
// of that range, whatever form it is stored in; what is no number (NaN, text that does not read whole) gives `def`.

bool KeyValueStore::getBool(const std::string& key, bool def) {
  int64_t i = 0;
  double d = 0;
  std::string s;
  switch (lookup(key, &i, &d, &s)) {
    case Kind::Integer: return i != 0;
    case Kind::Real: return std::isnan(d) ? def : d != 0;
    case Kind::Text:
      if (s == "true") return true;
      if (s == "false") return false;
      switch (parseNumber(s, &i, &d)) {
        case TextNumber::Integer: return i != 0;
        case TextNumber::Real: return d != 0;
        case TextNumber::None: return def;
      }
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
    case Kind::Real: return std::isnan(d) ? def : realToInt64(d);
    case Kind::Text:
      switch (parseNumber(s, &i, &d)) {
        case TextNumber::Integer: return i;
        case TextNumber::Real: return realToInt64(d);
        case TextNumber::None: return def;
      }
      return def;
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
    case Kind::Real: return std::isnan(d) ? def : finiteReal(d);
    case Kind::Text:
      switch (parseNumber(s, &i, &d)) {
        case TextNumber::Integer: return static_cast<double>(i);
        case TextNumber::Real: return finiteReal(d);
        case TextNumber::None: return def;
      }
      return def;
    case Kind::Missing: break;
  }
  return def;
}

float KeyValueStore::getFloat(const std::string& key, float def) {
  // Held to float's range first: converting a double beyond it is undefined.
  const double d = getDouble(key, static_cast<double>(def));
  return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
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
  if (_file == MEMORY) return;
  if (_pending.empty()) {
    if (_persistAgain && s_persist && _path != MEMORY) s_persist();
    return;
  }
  int code = SQLITE_OK;
  if (!_db) {
    bool damaged = false;
    if (!openFile(&code, &damaged)) {
      reportUnsaved(unsavedReason(code));
      return;
    }
    _path = _file;
  }
  if (!commitPending(&code)) {
    reportUnsaved(sqlite3_errstr(code));
    return;
  }
  // Saved only once the copy is made: persisted() says so then. The journal is folded into the file first, so the
  // copy is the store's own file and an empty journal, however many commits came before.
  if (s_persist) {
    if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
      log::warnOnce("store-checkpoint", "KeyValueStore: cannot fold the journal into %s (%s); the copy takes both",
                    _file.c_str(), sqlite3_errmsg(_db));
    }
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

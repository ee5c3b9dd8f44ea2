#include "platform/Store_Sqlite.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "Support_Text.h"

namespace {

enum ValueType : int { StringType = 0, RealType = 1, IntegerType = 2 };

// Another game may hold the file for a moment; wait for it rather than fail. SQLite gives
// up without waiting in a few cases (a lock it could only get by deadlocking, a hot
// journal another opener is rolling back), so a busy answer is tried again some rounds.
constexpr int BusyRounds = 4;

bool IsBusy(int code) {
  code &= 0xff;  // the primary code of an extended one
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Runs `sql`, again while another game keeps the file busy.
int ExecWaiting(sqlite3 *db, const char *sql) {
  int code = SQLITE_BUSY;
  for (int round = 0; round < BusyRounds && IsBusy(code); ++round)
    code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return code;
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;

  bool Ok() const { return statement_ != nullptr; }
  sqlite3_stmt *Get() const { return statement_; }
  void BindText(int index, const std::string &text) {
    std::string utf8 = Latin1ToUtf8(text);
    sqlite3_bind_text(statement_, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  std::string ColumnText(int index) {
    const unsigned char *text = sqlite3_column_text(statement_, index);
    std::string bytes;
    // Characters beyond Latin-1 (only an outside edit of the file can put them there)
    // read as '?'.
    Utf8ToLatin1(std::string_view(reinterpret_cast<const char *>(text),
                                  size_t(sqlite3_column_bytes(statement_, index))),
                 bytes);
    return bytes;
  }

 private:
  sqlite3_stmt *statement_ = nullptr;
};

void BindValue(Statement &statement, int typeIndex, const StoreValue &value) {
  sqlite3_stmt *s = statement.Get();
  if (const std::string *text = std::get_if<std::string>(&value)) {
    sqlite3_bind_int(s, typeIndex, StringType);
    statement.BindText(typeIndex + 1, *text);
  } else if (const double *real = std::get_if<double>(&value)) {
    // The bytes themselves: SQLite would store a NaN as NULL.
    uint64_t bits;
    std::memcpy(&bits, real, 8);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = (unsigned char)(bits >> (8 * i));
    sqlite3_bind_int(s, typeIndex, RealType);
    sqlite3_bind_blob(s, typeIndex + 1, bytes, 8, SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_int(s, typeIndex, IntegerType);
    sqlite3_bind_int64(s, typeIndex + 1, std::get<int64_t>(value));
  }
}

std::optional<StoreValue> ColumnValue(Statement &statement, int typeIndex) {
  sqlite3_stmt *s = statement.Get();
  int type = sqlite3_column_int(s, typeIndex);
  int storage = sqlite3_column_type(s, typeIndex + 1);
  if (type == StringType && storage == SQLITE_TEXT) return statement.ColumnText(typeIndex + 1);
  if (type == IntegerType && storage == SQLITE_INTEGER)
    return int64_t(sqlite3_column_int64(s, typeIndex + 1));
  if (type == RealType && storage == SQLITE_BLOB && sqlite3_column_bytes(s, typeIndex + 1) == 8) {
    auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(s, typeIndex + 1));
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(bytes[i]) << (8 * i);
    double real;
    std::memcpy(&real, &bits, 8);
    return real;
  }
  return std::nullopt;
}

constexpr const char *UpsertSql =
    "INSERT INTO store_values(key, name, type, value) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, value = excluded.value";

}  // namespace

std::string NormalizeStoreKey(const std::string &key) {
  std::string out;
  for (char c : key) {
    if (c == '/' || c == '\\') {
      if (!out.empty() && out.back() != '/') out += '/';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

SqliteStore::SqliteStore(std::string path) : SqliteStore(std::move(path), false) {}

SqliteStore::SqliteStore(std::string path, bool inMemory)
    : path_(std::move(path)), inMemory_(inMemory) {}

std::unique_ptr<SqliteStore> SqliteStore::InMemory() {
  return std::unique_ptr<SqliteStore>(new SqliteStore(":memory:", true));
}

SqliteStore::~SqliteStore() {
  Close();
}

void SqliteStore::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

bool SqliteStore::Fail(const std::string &what) {
  if (inTransaction_) transactionFailed_ = true;
  error_ = "The store " + path_ + " " + what;
  if (db_) error_ += std::string(": ") + sqlite3_errmsg(db_);
  error_ += ".";
  return false;
}

bool SqliteStore::Open(bool create) {
  error_.clear();
  if (db_) return true;
  damaged_ = false;
  std::error_code ignored;
  if (!inMemory_ && !create && !std::filesystem::exists(path_, ignored)) return false;
  if (!inMemory_ && create) {
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code failed;
    if (!folder.empty()) std::filesystem::create_directories(folder, failed);
    if (failed) {
      error_ = "The store " + path_ + " cannot be made: " + failed.message() + ".";
      return false;
    }
  }
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (inMemory_ ? SQLITE_OPEN_MEMORY : 0);
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    Fail("cannot be opened");
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  // A damaged file is refused as a whole; reading around its damage would hand the game
  // values that were never written together.
  //
  // The rollback journal (SQLite's default, never changed here) with synchronous FULL
  // leaves every transaction whole or undone after a kill or a power cut: the next opener
  // rolls a hot journal back before it reads.
  //
  // The whole check, not the quick one: an index that disagrees with its table passes the
  // quick check, and a lookup through it can miss the secure-mode switch.
  bool ok = false;
  for (int round = 0; round < BusyRounds && !ok && !damaged_; ++round) {
    ok = CheckAndPrepare();
    if (!IsBusy(sqlite3_errcode(db_))) break;
  }
  if (!ok) {
    // Only what SQLite calls damage: a file another game keeps busy is not replaced, nor
    // called damaged.
    int code = sqlite3_errcode(db_);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged_ = true;
    Fail(IsBusy(code) && !damaged_ ? "is kept busy by another program"
                                   : "is damaged or not a store");
    Close();
    return false;
  }
  return true;
}

bool SqliteStore::CheckAndPrepare() {
  bool ok = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) {
    Statement check(db_, "PRAGMA integrity_check");
    ok = check.Ok() && sqlite3_step(check.Get()) == SQLITE_ROW;
    if (ok && check.ColumnText(0) != "ok") ok = false, damaged_ = true;
    ok = ok && sqlite3_step(check.Get()) == SQLITE_DONE;
  }
  ok = ok && ExecWaiting(db_,
                         "CREATE TABLE IF NOT EXISTS store_values("
                         "key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, "
                         "type INTEGER NOT NULL, value, PRIMARY KEY(key, name))") == SQLITE_OK;
  if (!ok) return false;
  // Every value as this store writes it: a text, an integer, or a real's eight bytes. A
  // value of another shape was put there from outside, and nothing else in the file can be
  // trusted.
  Statement count(db_,
                  "SELECT count(*) FROM store_values WHERE NOT ("
                  "(type = 0 AND typeof(value) = 'text') OR "
                  "(type = 2 AND typeof(value) = 'integer') OR "
                  "(type = 1 AND typeof(value) = 'blob' AND length(value) = 8))");
  if (!count.Ok() || sqlite3_step(count.Get()) != SQLITE_ROW) return false;
  if (sqlite3_column_int64(count.Get(), 0) != 0) damaged_ = true;
  return !damaged_;
}

std::string SqliteStore::CheckReplacingDamage() {
  if (Check()) return "";
  std::string report = error_;
  if (inMemory_ || !damaged_) return report;
  std::string damaged = path_ + ".damaged";
  std::error_code failed;
  std::filesystem::rename(path_, damaged, failed);
  if (failed)
    return report + " It cannot be moved aside (" + failed.message() +
           "); it is not used, and secure mode stays on.";
  error_.clear();
  damaged_ = false;
  // The damaged store may have held secure mode on: the new one starts with it on, and the
  // player turns it off knowingly.
  if (!Write(PreferencesKey, SecureModeValue, int64_t(1)))
    return report + " It was moved to " + damaged + "; a new store cannot be made (" + error_ +
           ").";
  return report + " It was moved to " + damaged +
         "; a new store begins in its place, with secure mode on ('vnt store secure-mode off'"
         " switches it off).";
}

std::string SqliteStore::CheckWritable() {
  if (Transact([](IStore &) { return true; })) return "";
  return error_ + " High scores and stored values will not be kept.";
}

bool SqliteStore::Check() {
  return Open(false) || error_.empty();
}

std::optional<StoreValue> SqliteStore::Read(const std::string &key, const std::string &name) {
  if (!Open(false)) return std::nullopt;
  Statement select(db_, "SELECT type, value FROM store_values WHERE key = ?1 AND name = ?2");
  if (!select.Ok()) {
    Fail("cannot be read");
    return std::nullopt;
  }
  select.BindText(1, NormalizeStoreKey(key));
  select.BindText(2, name);
  int result = SQLITE_BUSY;
  for (int round = 0; round < BusyRounds && IsBusy(result); ++round) {
    sqlite3_reset(select.Get());
    result = sqlite3_step(select.Get());
  }
  if (result == SQLITE_DONE) return std::nullopt;
  if (result != SQLITE_ROW) {
    Fail("cannot be read");
    return std::nullopt;
  }
  std::optional<StoreValue> value = ColumnValue(select, 0);
  if (!value) Fail("holds a damaged value");
  return value;
}

bool SqliteStore::Exists(const std::string &key, const std::string &name) {
  return Read(key, name).has_value();
}

bool SqliteStore::Write(const std::string &key, const std::string &name, const StoreValue &value) {
  return WriteAll({StoreEntry{key, name, value}});
}

bool SqliteStore::WriteAll(const std::vector<StoreEntry> &entries) {
  return Transact([this, &entries](IStore &) {
    Statement upsert(db_, UpsertSql);
    bool ok = upsert.Ok();
    for (size_t i = 0; ok && i < entries.size(); ++i) {
      sqlite3_reset(upsert.Get());
      upsert.BindText(1, NormalizeStoreKey(entries[i].Key));
      upsert.BindText(2, entries[i].Name);
      BindValue(upsert, 3, entries[i].Value);
      ok = sqlite3_step(upsert.Get()) == SQLITE_DONE;
    }
    return ok || Fail("cannot be written");
  });
}

bool SqliteStore::Transact(const std::function<bool(IStore &store)> &work) {
  if (inTransaction_) return work(*this) || Fail("cannot be written");
  if (!Open(true)) return false;
  // IMMEDIATE takes the write lock at once, so a busy file is waited for before anything
  // is read or written rather than failing half-way.
  if (ExecWaiting(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("cannot be written");
  inTransaction_ = true;
  transactionFailed_ = false;
  bool wanted = work(*this);
  bool failed = transactionFailed_;
  inTransaction_ = false;
  // A busy COMMIT leaves the transaction open, so trying again loses nothing.
  if (wanted && !failed && ExecWaiting(db_, "COMMIT") == SQLITE_OK) {
    error_.clear();
    return true;
  }
  // A later read inside the work may have cleared the message of an earlier failure.
  if (wanted && (!failed || error_.empty())) Fail("cannot be written");
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool SqliteStore::Delete(const std::string &key, const std::string &name) {
  if (!Open(false)) return error_.empty();
  Statement remove(db_, "DELETE FROM store_values WHERE key = ?1 AND name = ?2");
  if (!remove.Ok()) return Fail("cannot be written");
  remove.BindText(1, NormalizeStoreKey(key));
  remove.BindText(2, name);
  if (sqlite3_step(remove.Get()) != SQLITE_DONE) return Fail("cannot be written");
  return true;
}

std::vector<StoreEntry> SqliteStore::Entries() {
  std::vector<StoreEntry> entries;
  if (!Open(false)) return entries;
  Statement select(db_, "SELECT key, name, type, value FROM store_values ORDER BY key, name");
  if (!select.Ok()) {
    Fail("cannot be read");
    return entries;
  }
  int result;
  while ((result = sqlite3_step(select.Get())) == SQLITE_ROW) {
    std::optional<StoreValue> value = ColumnValue(select, 2);
    if (!value) {
      Fail("holds a damaged value");
      continue;
    }
    entries.push_back({select.ColumnText(0), select.ColumnText(1), std::move(*value)});
  }
  if (result != SQLITE_DONE) Fail("cannot be read");
  return entries;
}

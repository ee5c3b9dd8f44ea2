#pragma once

#include <memory>
#include <string>

#include "platform/Platform_Store.h"

struct sqlite3;

// The store in one SQLite database file. Reading a missing file finds nothing and makes
// no file; the first write makes the file and its folder. Each write is one transaction,
// so a crash or a full disk leaves the previous state, and several games can share the
// file. Texts are kept as UTF-8 in the file (each byte one Latin-1 character), reals as
// their eight bytes, so every value comes back exactly as written.
class SqliteStore : public IStore {
 public:
  explicit SqliteStore(std::string path);
  // A store that lives in memory and ends with the object.
  static std::unique_ptr<SqliteStore> InMemory();
  ~SqliteStore() override;
  SqliteStore(const SqliteStore &) = delete;
  SqliteStore &operator=(const SqliteStore &) = delete;

  std::optional<StoreValue> Read(const std::string &key, const std::string &name) override;
  bool Exists(const std::string &key, const std::string &name) override;
  bool Write(const std::string &key, const std::string &name, const StoreValue &value) override;
  bool WriteAll(const std::vector<StoreEntry> &entries) override;
  bool Delete(const std::string &key, const std::string &name) override;
  std::vector<StoreEntry> Entries() override;
  // Holds the file's write lock from the start (waiting for another game up to the busy
  // timeout), so two games never both read the old state and then write.
  bool Transact(const std::function<bool(IStore &store)> &work) override;

  // Opens the file now, so that a damaged one is reported before anything relies on it.
  // A missing file is fine.
  bool Check() override;
  // Check for a game about to use the store: a damaged file (not a merely locked or
  // unreadable one) is moved aside as PATH.damaged and an empty store begins in its place.
  // What the player should be told, naming the files; empty when the file is usable or
  // missing.
  std::string CheckReplacingDamage();
  // Empty when the store can keep values; otherwise a sentence naming the file and the
  // reason, for the player to say once at start (games play on; nothing they write is kept).
  // A store that is missing is made.
  std::string CheckWritable();
  // Why the last operation failed, in a sentence naming the file; empty after a success.
  std::string LastError() const override { return error_; }
  // How long one wait for another game's lock lasts before it is tried again.
  void SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
  const std::string &Path() const { return path_; }

 private:
  SqliteStore(std::string path, bool inMemory);
  // False with an empty error when the file is missing and `create` is false.
  bool Open(bool create);
  // Checks the open file and makes its table; false with the database's error otherwise.
  bool CheckAndPrepare();
  bool Fail(const std::string &what);
  void Close();

  std::string path_;
  bool inMemory_ = false;
  bool damaged_ = false;  // the last Open found the file damaged
  bool inTransaction_ = false;
  bool transactionFailed_ = false;
  int busyTimeoutMs_ = 5000;
  sqlite3 *db_ = nullptr;
  std::string error_;
};

// "a//b/" and "\a\b" both name the key "a/b".
std::string NormalizeStoreKey(const std::string &key);

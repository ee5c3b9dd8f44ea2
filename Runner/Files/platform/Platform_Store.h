#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A value kept in the store: a byte string, a real or an integer.
using StoreValue = std::variant<std::string, double, int64_t>;

// One value and where it lives. Keys are paths of names separated by "/"; key paths and
// value names compare without regard to ASCII case, as in the registry they stand for.
struct StoreEntry {
  std::string Key;
  std::string Name;
  StoreValue Value;
};

// The per-user key-value store that stands in for the registry. Every operation is atomic:
// a crash or a second game using the same store never sees half of a write.
class IStore {
 public:
  virtual ~IStore() = default;
  // Nothing when the value (or the whole store) is missing or cannot be read.
  virtual std::optional<StoreValue> Read(const std::string &key, const std::string &name) = 0;
  // False when the store is there but cannot be read, so that its answers are unknown
  // rather than missing. A store that is not there yet is fine.
  virtual bool Check() { return true; }
  virtual bool Exists(const std::string &key, const std::string &name) = 0;
  // False when the value could not be stored; the store then holds what it held before.
  virtual bool Write(const std::string &key, const std::string &name, const StoreValue &value) = 0;
  // All the values or none of them.
  virtual bool WriteAll(const std::vector<StoreEntry> &entries) = 0;
  // Removes the value; true when nothing of that name is left.
  virtual bool Delete(const std::string &key, const std::string &name) = 0;
  // Every value, ordered by key and name.
  virtual std::vector<StoreEntry> Entries() = 0;
  // Runs `work` against this store as one transaction: what it reads stays as it is until
  // it returns, so a read-modify-write of another game on the same store waits for it
  // instead of being lost. Its writes count only when it returns true and the whole could
  // be stored; then the result is true. A transaction inside another joins it.
  virtual bool Transact(const std::function<bool(IStore &store)> &work) = 0;
  // Why the last operation failed, in a sentence; empty after a success.
  virtual std::string LastError() const { return {}; }
};

// Where the runner keeps its own values in the store.
inline constexpr const char *PreferencesKey = "Software/Vantor 4/Preferences";
inline constexpr const char *SecureModeValue = "Warning";  // boolean; secure mode when true

// Whether the preference switches secure mode on: a number above 0; off when missing.
// A store that cannot be read, or a preference that is no number, may stand for a switch
// turned on, so secure mode is then on.
inline bool SecureModePreference(IStore &store) {
  if (!store.Check()) return true;
  std::optional<StoreValue> value = store.Read(PreferencesKey, SecureModeValue);
  if (!value) return !store.Check();
  if (const int64_t *whole = std::get_if<int64_t>(&*value)) return *whole > 0;
  if (const double *real = std::get_if<double>(&*value)) return *real > 0;
  return true;
}

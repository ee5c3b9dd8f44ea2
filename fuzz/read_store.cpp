// Any bytes as the user's store: opened, checked, read and written as the player does at
// start. A file that is no store, or a damaged one, is moved aside with secure mode on;
// nothing crashes, and secure mode is never off for a store that cannot be trusted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Store_Sqlite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::filesystem::path folder = [] {
    std::string name = "/tmp/vantor-fuzz-store-XXXXXX";
    return std::filesystem::path(mkdtemp(name.data()) ? name : "/tmp");
  }();
  const std::string path = (folder / "store.sqlite").string();
  std::error_code ignored;
  std::filesystem::remove(path + ".damaged", ignored);
  std::filesystem::remove(path + "-journal", ignored);
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  SqliteStore store(path);
  std::string damage = store.CheckReplacingDamage();
  bool secure = SecureModePreference(store);
  // A store moved aside begins again with secure mode on.
  if (!damage.empty() && !secure) std::abort();
  for (const StoreEntry &entry : store.Entries()) store.Read(entry.Key, entry.Name);
  store.Write("Software/Vantor 4/1", "score", int64_t(1));
  return 0;
}

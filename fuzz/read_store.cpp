// Any bytes found as the store's file must be read as a store or refused as damaged: no
// crash, no hang, no read outside a buffer. The file is opened as a game opens it, its
// damage checked (a damaged file is moved aside), then every value and the secure-mode
// preference are read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Store_Sqlite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vantor-fuzz-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "store.sqlite").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(data), std::streamsize(size));
  {
    SqliteStore store(path);
    store.SetBusyTimeout(0);
    store.CheckReplacingDamage();
    SecureModePreference(store);
    for (const StoreEntry &entry : store.Entries()) store.Read(entry.Key, entry.Name);
  }
  std::filesystem::remove_all(folder);
  return 0;
}

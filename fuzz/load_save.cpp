// Any bytes given as a saved game must load or be refused with the game as it was: no
// crash, no hang, no read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Fuzz_World.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Run_Save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("vantor-fuzz-save-" + std::to_string(::getpid())))
          .string();
  static HeadlessPlatform platform;
  MakeFuzzWorld();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(data), std::streamsize(size));
  LoadGame(file);
  std::filesystem::remove(file);
  ResetGameWorld(TheGame());
  platform.Dialogs.Log.clear();  // one platform serves every input
  platform.Process.Log.clear();
  return 0;
}

// Any bytes given as a saved game must load or be refused with the game as it was: no
// crash, no hang, no read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Fuzz_World.h"
#include "Support_Stream.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Run_Save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("vantor-fuzz-save-" + std::to_string(::getpid())))
          .string();
  HeadlessPlatform platform;
  MakeFuzzWorld();
  if (!WriteFileAtomically(file, data, size)) return 0;
  LoadGame(file);
  std::filesystem::remove(file);
  ResetGameWorld(TheGame());
  return 0;
}

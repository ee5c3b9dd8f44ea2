// Any text given as code must compile and run within its statement budget, or fail with
// an error report: no crash, no hang, no read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Fuzz_World.h"
#include "platform/headless/Headless_Platform.h"
#include "script/Code_Code.h"
#include "script/Code_State.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Code may make, write and delete files: only in a folder of its own.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vantor-fuzz-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool initialized = (LLVMFuzzerInitialize(nullptr, nullptr), true);
  (void)initialized;
  HeadlessPlatform platform;
  CInstance *self = MakeFuzzWorld();
  std::unique_ptr<CCode> code = CCode::Compile(std::string(reinterpret_cast<const char *>(data), size));
  ScriptState().Nesting.StatementBudget = 100000;
  code->Run(self, self);
  ScriptState().Nesting.StatementBudget = UINT64_MAX;
  ResetGameWorld(TheGame());
  return 0;
}

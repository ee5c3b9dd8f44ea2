// Any text given as code must compile and run within its statement budget (10,000: loops
// long enough to reach every path, short enough for millions of runs), or fail with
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

namespace {

// Code may make, write and delete files: it runs in a folder of its own, made the current
// one at the first input (so give the fuzzer its folders as absolute paths).
void EnterScratchFolder() {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vantor-fuzz-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool entered = (EnterScratchFolder(), true);
  (void)entered;
  static HeadlessPlatform platform;
  CInstance *self = MakeFuzzWorld();
  std::unique_ptr<CCode> code = CCode::Compile(std::string(reinterpret_cast<const char *>(data), size));
  ScriptState().Nesting.StatementBudget = 10000;
  code->Run(self, self);
  ScriptState().Nesting.StatementBudget = UINT64_MAX;
  ResetGameWorld(TheGame());
  platform.Dialogs.Log.clear();  // one platform serves every input
  platform.Process.Log.clear();
  return 0;
}

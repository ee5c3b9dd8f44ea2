// Any bytes given as a game file must load or fail cleanly, and whatever loads must
// compile: no crash, no hang, no read outside a buffer.
#include <cstddef>
#include <cstdint>

#include "Game_Prepare.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "platform/headless/Headless_Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool registered = (RegisterBuiltIns(), true);
  (void)registered;
  HeadlessPlatform platform;
  CStream stream(std::vector<uint8_t>(data, data + size));
  CGameData game;
  if (LoadGameStream(stream, game)) {
    InitializeLanguageState(game);
    CompileScripts(game);
    CompileObjectActions(game);
  }
  return 0;
}

#include "Game_Prepare.h"

// Code is compiled, sounds written out and the display opened by their subsystems as
// they arrive; until then these steps have nothing to do and succeed.
void InitializeLanguageState(CGameData &) {}
bool CompileScripts(CGameData &) { return true; }
bool CompileObjectActions(CGameData &) { return true; }
bool PrepareSounds(CGameData &) { return true; }
bool InitializeDisplay(CGameData &) { return true; }

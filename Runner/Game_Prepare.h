#pragma once

#include "Game_Data.h"

// The preparation steps between loading and running, each owned by its subsystem.

// Argument slots to 0, a fresh global variable list, an empty variable name table.
void InitializeLanguageState(CGameData &game);
bool CompileScripts(CGameData &game);
bool CompileObjectActions(CGameData &game);
bool PrepareSounds(CGameData &game);
bool InitializeDisplay(CGameData &game);
